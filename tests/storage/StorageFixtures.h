// Small helpers shared by the storage tests: raw reads of a file, hashes and folder listings.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace vorane::test {

// Every value of the first column a query returns, NULL as a null QString.
QStringList columnOn(const QString &path, const QString &sql, const QVariantList &values = {});
// The Texte values of Cases in stored order.
QStringList casesOn(const QString &path);
// Sets every Cases record's Texte to the given 700 values (fixture set-up).
bool fillCases(const QString &path, const QStringList &values);
// The names in a folder, hidden files included, sorted.
QStringList folderEntries(const QString &folder);
// Runs `meanwhile` while another connection holds a write transaction on the file, in
// which it has run `sql`, for `holdMs`; returns whether that connection had its lock.
bool whileAnotherWriterHolds(const QString &path, const QString &sql, int holdMs, const std::function<void()> &meanwhile);
// 700 distinct-looking record texts built from a seed letter.
QStringList sampleRecords(QChar seed);

} // namespace vorane::test
