// Runs every storage test class in turn; the result is the number of failed classes.
#include <QCoreApplication>

int runDataControlTests(int argc, char **argv);
int runGridFileTests(int argc, char **argv);
int runDictionaryTests(int argc, char **argv);
int runDataFilesTests(int argc, char **argv);
int runTemplateCopyTests(int argc, char **argv);
int runGridDocumentTests(int argc, char **argv);
int runGridLockTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (auto run : {runDataControlTests, runGridFileTests, runDictionaryTests, runDataFilesTests, runTemplateCopyTests,
                     runGridDocumentTests, runGridLockTests})
        failed += run(argc, argv) != 0 ? 1 : 0;
    return failed;
}
