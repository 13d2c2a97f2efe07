// The outcome of a storage or file operation: success, or a message and a number for the user.
#pragma once

#include <QString>

namespace vorane {

struct Status {
    bool ok = true;
    int code = 0;      // the number shown in "E1 "/"E2 " messages
    QString message;   // what went wrong, in words, for logs and message boxes

    static Status success() { return {}; }
    static Status failure(int code, const QString &message) { return {false, code, message}; }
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
} // namespace ErrorCode

} // namespace vorane
