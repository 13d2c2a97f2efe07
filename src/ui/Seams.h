// What a test cannot wait for: message boxes, file and printer dialogs, one-shot timers,
// the end of the program.
//
// Windows ask `dialogs()` for every message box and dialog, and arm `OneShot` timers
// instead of QTimer. The program uses the real dialogs and real time; tests install
// scripted dialogs and a manual clock that they move forward themselves.
#pragma once

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class QPrinter;
class QTimer;

namespace vorane::ui {

enum class Answer { Ok, Yes, No, Cancel };
enum class Buttons { Ok, YesNoCancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box with the given title and buttons, no icon; returns the answer.
    virtual Answer message(QWidget *parent, const QString &text, const QString &title, Buttons buttons) = 0;
    // Save dialog with the overwrite prompt; no default extension. Starts in `directory`
    // (the platform's choice when empty). Empty on Cancel.
    virtual std::optional<QString> saveFileName(QWidget *parent, const QString &filter, const QString &directory = {}) = 0;
    // Open dialog, starting in `directory` as above. Empty on Cancel.
    virtual std::optional<QString> openFileName(QWidget *parent, const QString &filter, const QString &directory = {}) = 0;
    // Save dialog of an exported page: the overwrite prompt, `suffix` added to a name typed
    // without it, starting in `directory`; the name typed is the name returned. A file that
    // `refusal` turns down (it returns the French reason) is told and the dialog stays
    // open. Empty on Cancel.
    virtual std::optional<QString> exportFileName(QWidget *parent, const QString &filter, const QString &suffix,
                                                  const QString &directory,
                                                  const std::function<QString(const QString &path)> &refusal = {}) = 0;
    // Asks the side of a grid cell on paper, in millimetres, offering `suggested` and
    // showing the range [minimum, maximum]; a value out of it is refused. Empty on Cancel.
    virtual std::optional<double> cellSize(QWidget *parent, double suggested, double minimum, double maximum) = 0;
    // The printer dialog; false when the user cancels or no printer can be had.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer) = 0;
};

Dialogs &dialogs();
// Replaces the dialogs (tests); null puts the real ones back. Not owned.
void setDialogs(Dialogs *replacement);

// The message box the real dialogs show: the text line by line as written, never
// re-wrapped, the box as wide as its longest line; no icon. Screen readers meet it as an
// alert, named by its title and described by its text, announced when it shows.
class MessageBox : public QDialog {
    Q_OBJECT
public:
    MessageBox(QWidget *parent, const QString &text, const QString &title, Buttons buttons);
    // Shows the box modally. Escape or the window's close answers Cancel, or OK in a box
    // with OK only.
    Answer ask();
    QString text() const { return m_text; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Buttons m_buttons;
    QString m_text;
};

// Ends the program at once: the event loop stops and every window goes without its
// close steps. Tests put a recorder in its place.
void endProgram();
// Replaces what endProgram does (tests); an empty function puts the real ending back.
void setEndProgram(std::function<void()> replacement);

// The file dialogs' only filter.
inline const QString GridFilter = QStringLiteral("(*.mdb)");

// A one-shot timer armed by giving it an interval and disarmed by interval 0.
class OneShot : public QObject {
    Q_OBJECT
public:
    explicit OneShot(QObject *parent = nullptr);
    ~OneShot() override;

    void setInterval(int milliseconds);
    int interval() const { return m_interval; }
    bool armed() const { return m_interval > 0; }

    // Switches every OneShot to a manual clock (tests) or back to real time.
    static void useManualClock(bool manual);
    // Moves the manual clock forward, firing the timers that fall due, in due order.
    static void advance(int milliseconds);

signals:
    void timeout();

private:
    void fire();

    int m_interval = 0;
    qint64 m_due = 0;
    QTimer *m_timer = nullptr;
};

} // namespace vorane::ui
