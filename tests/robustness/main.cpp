// Runs the bad-input and the unwritable-file tests in turn; the result is the number of failed classes.
#include <QApplication>

int runBadInputTests(int argc, char **argv);
int runUnwritableTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (auto run : {runBadInputTests, runUnwritableTests})
        failed += run(argc, argv) != 0 ? 1 : 0;
    return failed;
}
