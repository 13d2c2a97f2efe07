// Adds words to the author's list one by one, each written at once, until killed; says
// "ACK n" once the n-th word (from 0) is written. Driven by ownwords_tests.
#include "core/words/OwnWordsStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    vorane::OwnWordsStore &store = vorane::OwnWordsStore::instance();
    store.setFolder(QString::fromLocal8Bit(argv[1]));
    std::printf("READY\n");
    std::fflush(stdout);
    for (int n = 0;; ++n) {
        QString word = QStringLiteral("MOT");
        for (int k = n, i = 0; i < 4; ++i, k /= 26)
            word += QChar(u'A' + k % 26);
        if (!store.add(word))
            return 1;
        std::printf("ACK %d\n", n);
        std::fflush(stdout);
    }
}
