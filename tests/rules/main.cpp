// Runs every rules test class in turn; the result is the number of failed classes.
#include <QCoreApplication>

int runGridModelTests(int argc, char **argv);
int runGridSearchTests(int argc, char **argv);
int runDefinitionsTests(int argc, char **argv);
int runGlobalsTests(int argc, char **argv);
int runCrossingsTests(int argc, char **argv);
int runCellUndoTests(int argc, char **argv);
int runEditSessionTests(int argc, char **argv);
int runGridCheckTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (auto run : {runGridModelTests, runGridSearchTests, runDefinitionsTests, runGlobalsTests, runCrossingsTests,
                     runCellUndoTests, runEditSessionTests, runGridCheckTests})
        failed += run(argc, argv) != 0 ? 1 : 0;
    return failed;
}
