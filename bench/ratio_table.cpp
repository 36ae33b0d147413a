// Gathers the comparisons of the benchmark programs' JSON output into one table on standard
// output and into a JSON list of rows {"operation", "ours", "reference", "ratio"} (times in
// ms, or MB where "unit" says so), so that the figures can be compared from run to run.
//
//   ratio_table OUT.json IN.json...
//
// A benchmark takes part when its label names a comparison and it has the counters ours_ns,
// reference_ns and ratio; a label "a|b" or "a|b|c" names more, the second with
// second_reference_ns and second_ratio, the third with third_...; a second comparison of memory
// has ours_kb and second_reference_kb instead.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

namespace {

struct Row {
    QString operation;
    double ours = 0, reference = 0, ratio = 0;   // in the unit, ours / reference
    QString unit = "ms";
    double oursMBs = 0, referenceMBs = 0;        // throughput, 0 when it does not apply
};

QString Ms(double ms) { return ms >= 100 ? QString::number(ms, 'f', 0) : ms >= 1 ? QString::number(ms, 'f', 2) : QString::number(ms, 'f', 4); }

QString Throughput(double mbs) { return mbs > 0 ? QString::number(mbs, 'f', 0) + " MB/s" : QString("-"); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: ratio_table OUT.json IN.json...\n");
        return 2;
    }
    QList<Row> rows;
    for (int i = 2; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            fprintf(stderr, "ratio_table: cannot read %s\n", argv[i]);
            return 1;
        }
        const QJsonArray benchmarks = QJsonDocument::fromJson(file.readAll()).object().value("benchmarks").toArray();
        for (const QJsonValue& value : benchmarks) {
            const QJsonObject b = value.toObject();
            const QStringList labels = b.value("label").toString().split('|', Qt::SkipEmptyParts);
            if (labels.isEmpty() || !b.contains("ours_ns") || !b.contains("reference_ns"))
                continue;
            static const char* const prefixes[] = {"", "second_", "third_"};
            for (int k = 0; k < labels.size() && k < 3; ++k) {
                const QString prefix = prefixes[k];
                Row row;
                row.operation = labels[k];
                if (k == 1 && b.contains("ours_kb")) {
                    row.unit = "MB";
                    row.ours = b.value("ours_kb").toDouble() / 1024;
                    row.reference = b.value("second_reference_kb").toDouble() / 1024;
                } else {
                    row.ours = b.value("ours_ns").toDouble() / 1e6;
                    row.reference = b.value(prefix + "reference_ns").toDouble() / 1e6;
                }
                row.ratio = b.value(prefix + "ratio").toDouble();
                row.oursMBs = b.value("ours_MB_per_s").toDouble();
                row.referenceMBs = b.value(prefix + "reference_MB_per_s").toDouble();
                rows.append(row);
            }
        }
    }

    QJsonArray out;
    int width = 9;
    for (const Row& row : rows)
        width = std::max(width, int(row.operation.size()));
    printf("%-*s %12s %12s %7s %14s %14s\n", width, "operation", "ours", "reference", "ratio", "ours",
           "reference");
    for (const Row& row : rows) {
        printf("%-*s %12s %12s %7.2f %14s %14s\n", width, qPrintable(row.operation),
               qPrintable(Ms(row.ours) + ' ' + row.unit), qPrintable(Ms(row.reference) + ' ' + row.unit), row.ratio, qPrintable(Throughput(row.oursMBs)),
               qPrintable(Throughput(row.referenceMBs)));
        out.append(QJsonObject{{"operation", row.operation}, {"ours", row.ours}, {"reference", row.reference},
                               {"ratio", row.ratio}, {"unit", row.unit}});
    }
    QFile json(QString::fromLocal8Bit(argv[1]));
    if (!json.open(QIODevice::WriteOnly) || json.write(QJsonDocument(out).toJson()) < 0) {
        fprintf(stderr, "ratio_table: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
