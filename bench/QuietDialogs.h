// The benchmarks' dialogs and messages: message boxes on stderr, never blocking; questions are answered
// "Non", file, export and printer dialogs cancelled.
#pragma once

#include "ui/Messages.h"
#include "ui/Seams.h"

#include <cstdio>

namespace vorane::bench {

// Keeps the offscreen platform's remarks about window hints out of the figures.
inline void quietPlatform(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && !message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

class QuietDialogs : public ui::Dialogs {
public:
    ui::Answer message(QWidget *, const QString &text, const QString &title, ui::Buttons buttons) override
    {
        if (title != ui::Information)
            std::fprintf(stderr, "message %s: %s\n", qPrintable(title), qPrintable(text));
        return buttons == ui::Buttons::Ok ? ui::Answer::Ok : ui::Answer::No;
    }
    std::optional<QString> saveFileName(QWidget *, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> openFileName(QWidget *, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> exportFileName(QWidget *, const QString &, const QString &, const QString &,
                                          const std::function<QString(const QString &)> &) override
    {
        return std::nullopt;
    }
    std::optional<double> cellSize(QWidget *, double, double, double) override { return std::nullopt; }
    bool choosePrinter(QWidget *, QPrinter &) override { return false; }
};

} // namespace vorane::bench
