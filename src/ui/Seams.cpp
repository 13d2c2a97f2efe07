// Real dialogs, and the one-shot timer with its manual clock.
#include "ui/Seams.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace vorane::ui {

namespace {

class RealDialogs : public Dialogs {
public:
    Answer message(QWidget *parent, const QString &text, const QString &title, Buttons buttons) override
    {
        QMessageBox box(QMessageBox::NoIcon, title, text,
                        buttons == Buttons::Ok ? QMessageBox::Ok : (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel), parent);
        if (buttons == Buttons::YesNoCancel)
            box.setDefaultButton(QMessageBox::Yes);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
        }
    }

    std::optional<QString> saveFileName(QWidget *parent, const QString &filter, const QString &directory) override
    {
        const QString name = QFileDialog::getSaveFileName(parent, QString(), directory, filter);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }

    std::optional<QString> openFileName(QWidget *parent, const QString &filter, const QString &directory) override
    {
        const QString name = QFileDialog::getOpenFileName(parent, QString(), directory, filter);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }

    std::optional<QString> exportFileName(QWidget *parent, const QString &filter, const QString &suffix,
                                          const QString &directory) override
    {
        QFileDialog dialog(parent, QStringLiteral("Exporter"), directory, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }

    std::optional<double> cellSize(QWidget *parent, double suggested, double minimum, double maximum) override
    {
        bool ok = false;
        const double size = QInputDialog::getDouble(parent, QStringLiteral("Exporter"),
                                                    QStringLiteral("Côté d'une case (mm) :"), suggested, minimum,
                                                    maximum, 1, &ok, Qt::WindowFlags(), 0.5);
        if (!ok)
            return std::nullopt;
        return size;
    }

    bool choosePrinter(QWidget *parent, QPrinter &printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

RealDialogs realDialogs;
Dialogs *current = &realDialogs;

bool manual = false;
qint64 manualNow = 0;
std::vector<OneShot *> &registry()
{
    static std::vector<OneShot *> timers;
    return timers;
}

} // namespace

Dialogs &dialogs()
{
    return *current;
}

void setDialogs(Dialogs *replacement)
{
    current = replacement ? replacement : &realDialogs;
}

OneShot::OneShot(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &OneShot::fire);
    registry().push_back(this);
}

OneShot::~OneShot()
{
    auto &timers = registry();
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void OneShot::setInterval(int milliseconds)
{
    m_interval = std::max(milliseconds, 0);
    m_timer->stop();
    if (m_interval == 0)
        return;
    if (manual)
        m_due = manualNow + m_interval;
    else
        m_timer->start(m_interval);
}

void OneShot::fire()
{
    if (m_interval == 0)
        return;
    // One shot: disarmed before its handler runs, which may arm it again.
    m_interval = 0;
    emit timeout();
}

void OneShot::useManualClock(bool on)
{
    manual = on;
    manualNow = 0;
    for (OneShot *timer : registry()) {
        timer->m_timer->stop();
        timer->m_interval = 0;
    }
}

bool OneShot::manualClock()
{
    return manual;
}

void OneShot::advance(int milliseconds)
{
    const qint64 target = manualNow + std::max(milliseconds, 0);
    for (;;) {
        OneShot *next = nullptr;
        for (OneShot *timer : registry())
            if (timer->armed() && timer->m_due <= target && (!next || timer->m_due < next->m_due))
                next = timer;
        if (!next)
            break;
        manualNow = std::max(manualNow, next->m_due);
        next->fire();
    }
    manualNow = target;
}

void OneShot::runAll()
{
    for (int round = 0; round < 1000; ++round) {
        qint64 earliest = -1;
        for (OneShot *timer : registry())
            if (timer->armed() && (earliest < 0 || timer->m_due < earliest))
                earliest = timer->m_due;
        if (earliest < 0)
            return;
        advance(static_cast<int>(earliest - manualNow));
    }
}

} // namespace vorane::ui
