// The benchmarks' dialogs: message boxes on stderr, never blocking; questions are answered
// "Non", file, export and printer dialogs cancelled.
#pragma once

#include "ui/Messages.h"
#include "ui/Seams.h"

#include <cstdio>

namespace vorane::bench {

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
