// Changes the author's list as fast as it can, each change written at once. Driven by
// ownwords_tests.
//
//   vorane-ownwordshammer FOLDER                adds words one by one until killed; says
//                                               "ACK n" once the n-th word (from 0) is written
//   vorane-ownwordshammer FOLDER PREFIX COUNT   adds COUNT words PREFIX + 4 letters, and drops
//                                               every third one again, never to be proposed;
//                                               says "DONE" at the end
#include "core/words/OwnWordsStore.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

QString wordOf(const QString &prefix, int n)
{
    QString word = prefix;
    for (int k = n, i = 0; i < 4; ++i, k /= 26)
        word += QChar(u'A' + k % 26);
    return word;
}

bool failed(const vorane::Status &status)
{
    if (status)
        return false;
    std::fprintf(stderr, "%s\n", qPrintable(status.message));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 4)
        return 2;
    vorane::OwnWordsStore &store = vorane::OwnWordsStore::instance();
    store.setFolder(QString::fromLocal8Bit(argv[1]));
    std::printf("READY\n");
    std::fflush(stdout);
    if (argc == 4) {
        const QString prefix = QString::fromLatin1(argv[2]);
        const int count = QByteArray(argv[3]).toInt();
        for (int n = 0; n < count; ++n) {
            if (failed(store.add(wordOf(prefix, n))) || (n % 3 == 2 && failed(store.remove(wordOf(prefix, n)))))
                return 1;
        }
        std::printf("DONE\n");
        return 0;
    }
    for (int n = 0;; ++n) {
        if (failed(store.add(wordOf(QStringLiteral("MOT"), n))))
            return 1;
        std::printf("ACK %d\n", n);
        std::fflush(stdout);
    }
}
