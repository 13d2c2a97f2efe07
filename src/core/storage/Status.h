// The outcome of a storage or file operation: success, or a message and a number for the user.
#pragma once

#include <QString>

namespace vorane {

// Why a file could not be read or written, in the user's terms.
enum class FileProblem {
    None,
    ReadOnly,  // the file may not be written
    FolderReadOnly, // the file may be, but its folder may not
    FolderMissing,  // the folder a new file should go into does not exist
    NoPermission,   // the user may not write there, although others may
    DiskFull,  // no room left to write
    Gone,      // the file was deleted or moved away since it was opened
    Replaced,  // another file now stands under its name
    InUse,     // another program holds it longer than we wait
    Damaged,   // not a database, or a damaged one
    Other,
};

struct Status {
    bool ok = true;
    int code = 0;      // the number shown in "E1 "/"E2 " messages
    QString message;   // what went wrong, in French, for message boxes
    FileProblem problem = FileProblem::None;

    static Status success() { return {}; }
    static Status failure(int code, const QString &message, FileProblem problem = FileProblem::Other)
    {
        return {false, code, message, problem};
    }
    explicit operator bool() const { return ok; }
};

// Numbers reported for faults that the program itself recognises in a file.
namespace ErrorCode {
inline constexpr int FileMissing = 1001;
inline constexpr int NotADatabase = 1002;
inline constexpr int MissingTable = 1003;
inline constexpr int MissingField = 1004;
inline constexpr int WrongRecordCount = 1005;
inline constexpr int BadSize = 1006;
inline constexpr int SqlFailure = 1007;
inline constexpr int CopyFailed = 1008;
inline constexpr int NoRecord = 1009;
inline constexpr int FileReplaced = 1010;
inline constexpr int ReadOnly = 1011;
} // namespace ErrorCode

} // namespace vorane
