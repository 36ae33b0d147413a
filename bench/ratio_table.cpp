// Gathers the comparisons of the benchmark programs' JSON output into one table on standard
// output and into a JSON list of rows {"operation", "ours", "reference", "ratio"} (times in
// ms, or MB where "unit" says so), so that the figures can be compared from run to run.
//
//   ratio_table OUT.json IN.json...
//
// A benchmark takes part when its label names a comparison and it has the counters ours_ns,
// reference_ns and ratio; a label "a|b" or "a|b|c" names more, the second with
// second_reference_ns and second_ratio, the third with third_...; a second comparison of memory
// has ours_kb and second_reference_kb instead. Beside each median the table shows the lowest
// and highest of the rounds (ours_min_ns, ours_max_ns, <prefix>reference_min_ns, ...) when the
// benchmark gives them, so that a ratio can be judged against the spread it came from.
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
    double oursMin = -1, oursMax = -1, referenceMin = -1, referenceMax = -1;   // -1: not given
};

QString Ms(double ms) { return ms >= 100 ? QString::number(ms, 'f', 0) : ms >= 1 ? QString::number(ms, 'f', 2) : QString::number(ms, 'f', 4); }

QString Spread(double low, double high) { return low < 0 ? QString("-") : Ms(low) + "-" + Ms(high); }

// A counter in ns as ms, or -1 when the benchmark does not give it.
double OptionalMs(const QJsonObject& b, const QString& name) { return b.contains(name) ? b.value(name).toDouble() / 1e6 : -1; }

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
                    row.oursMin = OptionalMs(b, "ours_min_ns");
                    row.oursMax = OptionalMs(b, "ours_max_ns");
                    row.referenceMin = OptionalMs(b, prefix + "reference_min_ns");
                    row.referenceMax = OptionalMs(b, prefix + "reference_max_ns");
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
    printf("%-*s %12s %19s %12s %19s %7s %14s %14s\n", width, "operation", "ours", "ours min-max", "reference",
           "reference min-max", "ratio", "ours", "reference");
    for (const Row& row : rows) {
        printf("%-*s %12s %19s %12s %19s %7.2f %14s %14s\n", width, qPrintable(row.operation),
               qPrintable(Ms(row.ours) + ' ' + row.unit), qPrintable(Spread(row.oursMin, row.oursMax)),
               qPrintable(Ms(row.reference) + ' ' + row.unit), qPrintable(Spread(row.referenceMin, row.referenceMax)),
               row.ratio, qPrintable(Throughput(row.oursMBs)), qPrintable(Throughput(row.referenceMBs)));
        QJsonObject entry{{"operation", row.operation}, {"ours", row.ours}, {"reference", row.reference},
                          {"ratio", row.ratio}, {"unit", row.unit}};
        if (row.oursMin >= 0) {
            entry["ours_min"] = row.oursMin;
            entry["ours_max"] = row.oursMax;
        }
        if (row.referenceMin >= 0) {
            entry["reference_min"] = row.referenceMin;
            entry["reference_max"] = row.referenceMax;
        }
        out.append(entry);
    }
    QFile json(QString::fromLocal8Bit(argv[1]));
    if (!json.open(QIODevice::WriteOnly) || json.write(QJsonDocument(out).toJson()) < 0) {
        fprintf(stderr, "ratio_table: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
