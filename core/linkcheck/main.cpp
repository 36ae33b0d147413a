// A program that only links: each application folder's whole library with the folders below
// it, so that a call up into a folder above fails the build.
int main()
{
    return 0;
}
