// The dictionary file: table Abcd, one column of words per length 3 to 20.
//
// How it works: a column's list runs from the first record down to its first empty
// value or the end of the table. The whole list is kept (the Dico window shows it all);
// a search reaches only its first 200000 words, and only those are indexed. How a column
// keeps its words and its index: storage/WordColumn.h; how the file is read:
// storage/DictionaryReader.h.
//
// The loaded dictionary is the program's word source (words/WordSource.h): every search
// asks it through that interface. One dictionary serves the whole process:
// DictionaryStore loads it on a worker thread and keeps it for as long as the file is
// unchanged. The file is opened read-only: nothing is ever written into it.
#pragma once

#include "core/storage/Status.h"
#include "core/storage/WordColumn.h"
#include "core/words/WordSource.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace vorane {

// What a file looked like when it was read: a changed file is read again.
struct FileStamp {
    bool exists = false;
    QDateTime modified;
    qint64 size = -1;

    static FileStamp of(const QString &path);
    bool operator==(const FileStamp &) const = default;
};

class Dictionary final : public WordSource {
public:
    static constexpr const char *FileName = "crucidic.don";

    // Opens and loads a dictionary, or gives the copy already loaded while the file is
    // unchanged; on failure returns null and says why in status. Any thread.
    static std::shared_ptr<const Dictionary> open(const QString &path, Status *status);
    // Same, but always reads the file.
    static std::shared_ptr<const Dictionary> load(const QString &path, Status *status);

    // Column of words of the given length; an empty column outside 3..20.
    const WordColumn &column(int length) const;
    const QString &path() const { return m_path; }
    const FileStamp &stamp() const { return m_stamp; }
    int wordCount() const;
    size_t memoryBytes() const;

    // The dictionary as a word source: its columns, numbered in stored order.
    int count(int length) const override;
    QString word(int length, std::uint32_t number) const override;
    QStringList words(int length, std::span<const std::uint32_t> numbers) const override;
    WordNumbers match(const QString &pattern, int length) const override;
    bool anyFits(const QString &pattern, int length) const override;
    // The places in a fill's order the file's own table gives (wordscores::orderOf); a word it
    // does not list is good.
    bool scored() const override;
    std::vector<std::uint8_t> scores(int length, std::span<const std::uint32_t> numbers) const override;

private:
    QString m_path;
    FileStamp m_stamp;
    std::array<WordColumn, 21> m_columns;
};

} // namespace vorane
