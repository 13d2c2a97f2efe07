// Helpers shared by the robustness tests: file hashes, seeded bytes and direct reads of a grid.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorane::test {

// SHA-256 of a file's bytes; "missing" for no file and "folder" for a folder, so that
// a file that appears or vanishes shows as a change too.
QByteArray fileState(const QString &path);

// Writes the bytes as the whole file.
bool writeBytes(const QString &path, const QByteArray &bytes);

// Bytes from a fixed seed: the same seed always gives the same bytes.
QByteArray seededBytes(quint32 seed, int size);

// What a grid file holds, read with a connection of the test's own.
struct GridContent {
    bool readable = false;
    QString integrity;   // PRAGMA integrity_check's first line
    QStringList cells;   // Texte of Cases in stored order, NULL as empty
    QString rows, columns;
    QString error;
};
GridContent readGrid(const QString &path);

// Runs a command-line tool; true when it ends with status 0 (used for chattr).
bool runTool(const QString &program, const QStringList &arguments);

} // namespace vorane::test
