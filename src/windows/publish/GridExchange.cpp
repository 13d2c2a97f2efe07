// The ipuz import of the grid window, and its « Propriétés de la grille ».
#include "windows/publish/GridExchange.h"

#include "core/grid/Ipuz.h"
#include "core/startup/FilesInUse.h"
#include "core/startup/Globals.h"
#include "core/startup/GridFolder.h"
#include "core/startup/TemplateCopy.h"
#include "core/storage/GridLock.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "ui/WindowCommands.h"
#include "windows/HandOver.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vorane {

namespace {

const QString IpuzFilter = QStringLiteral("ipuz (*.ipuz)");

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Why the new grid may not be written at `path`, or empty.
QString newGridRefusal(const QString &path)
{
    if (gridlock::heldElsewhere(path))
        return QStringLiteral("« %1 » est ouverte dans un autre Vorane : elle ne peut pas être remplacée par la grille importée.").arg(shown(path));
    if (!filesinuse::replacedBy(path).isEmpty())
        return QStringLiteral("« %1 » est un fichier que Vorane utilise : l'importation ne peut pas le remplacer.\nChoisissez un autre nom.")
            .arg(shown(path));
    if (const QString kept = filesinuse::keptFolderHolding(path); !kept.isEmpty())
        return QStringLiteral("« %1 » est dans le dossier où Vorane garde ses propres fichiers (« %2 ») : l'importation n'y écrit rien.\n"
                              "Choisissez un autre dossier.")
            .arg(shown(path), QDir::toNativeSeparators(kept));
    return QString();
}

} // namespace

namespace gridexchange {

bool isIpuz(const QString &path)
{
    return QFileInfo(path).suffix().compare(ipuz::Suffix, Qt::CaseInsensitive) == 0;
}

std::optional<QString> importAsNewGrid(QWidget *parent, const QString &ipuzPath)
{
    QString error;
    const auto reading = ipuz::readFile(ipuzPath, &error);
    if (!reading) {
        ui::dialogs().message(parent, QStringLiteral("L'importation de « %1 » n'a pas abouti.\n%2").arg(shown(ipuzPath), error), ui::Erreur,
                              ui::Buttons::Ok);
        return std::nullopt;
    }
    // The new grid goes beside the ipuz file, under its name, unless the author says otherwise.
    const QFileInfo ipuzFile(ipuzPath);
    auto name = ui::dialogs().saveFileName(parent, ui::GridFilter,
                                           ipuzFile.absoluteDir().filePath(ipuzFile.completeBaseName() + QStringLiteral(".mdb")));
    if (!name)
        return std::nullopt;
    QString path = *name;
    if (!QFileInfo(path).fileName().contains(u'.'))
        path += QStringLiteral(".mdb");
    if (const QString refused = newGridRefusal(path); !refused.isEmpty()) {
        ui::dialogs().message(parent, refused, ui::Erreur, ui::Buttons::Ok);
        return std::nullopt;
    }
    if (const Status made = ipuz::makeGridFile(*reading, globals().dataFile(QLatin1String(TemplateFileName)), path); !made) {
        ui::dialogs().message(parent, ui::fileFailureText(QStringLiteral("La grille importée n'a pas pu être écrite dans"), path, made),
                              ui::Erreur, ui::Buttons::Ok);
        return std::nullopt;
    }
    if (const QString notKept = ipuz::notKeptMessage(reading->notKept); !notKept.isEmpty())
        ui::dialogs().message(parent, notKept, ui::Information, ui::Buttons::Ok);
    return path;
}

} // namespace gridexchange

GridPropertiesWindow::GridPropertiesWindow(QWidget *parent, const QString &gridPath)
    : QDialog(parent)
    , m_gridPath(gridPath)
{
    setObjectName(QStringLiteral("gridProperties"));
    setWindowTitle(QStringLiteral("Propriétés de la grille"));
    setAttribute(Qt::WA_DeleteOnClose);
    GridProperties properties;
    const Status read = gridproperties::read(gridPath, properties);
    titleEdit = new QLineEdit(properties.title, this);
    titleEdit->setObjectName(QStringLiteral("gridTitle"));
    titleEdit->setMaxLength(gridproperties::MaxLength);
    // Without a title of its own, the grid goes by its file's name.
    titleEdit->setPlaceholderText(QFileInfo(gridPath).completeBaseName());
    authorEdit = new QLineEdit(properties.author, this);
    authorEdit->setObjectName(QStringLiteral("gridAuthor"));
    authorEdit->setMaxLength(gridproperties::MaxLength);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Titre :"), titleEdit);
    form->addRow(QStringLiteral("&Auteur :"), authorEdit);
    auto *note = new QLabel(QStringLiteral("Imprimés sous la grille par les exportations, et repris par l'ipuz."), this);
    note->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &GridPropertiesWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GridPropertiesWindow::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    if (!read) {
        auto *problem = new QLabel(QStringLiteral("Le titre et l'auteur n'ont pas pu être lus : %1").arg(read.message), this);
        problem->setObjectName(QStringLiteral("gridPropertiesProblem"));
        problem->setWordWrap(true);
        layout->addWidget(problem);
    }
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

void GridPropertiesWindow::accept()
{
    const Status written = gridproperties::write(m_gridPath, {titleEdit->text(), authorEdit->text()});
    if (!written) {
        ui::dialogs().message(this, ui::fileFailureText(QStringLiteral("Le titre et l'auteur n'ont pas pu être enregistrés dans"), m_gridPath, written),
                              ui::Erreur, ui::Buttons::Ok);
        return;
    }
    QDialog::accept();
}

GridExchange::GridExchange(QWidget *window, ui::WindowCommands &commands)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("GridExchange"));
    importIpuzAction = commands.add(QStringLiteral("Importer une grille ipuz…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
                                    [this] { importIpuz(); });
    propertiesAction = commands.add(QStringLiteral("Propriétés de la grille…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
                                    [this] { showProperties(); });
}

void GridExchange::importIpuz()
{
    const auto ipuzPath = ui::dialogs().openFileName(m_window, IpuzFilter, gridDialogFolder(globals().GridFilePath));
    if (!ipuzPath)
        return;
    const auto made = gridexchange::importAsNewGrid(m_window, *ipuzPath);
    if (!made)
        return;
    // The new grid takes this window's place, once this one has closed as the author asked.
    if (!m_window->close()) {
        ui::dialogs().message(m_window, QStringLiteral("La grille importée est dans « %1 » : ouvrez-la depuis le menu.").arg(shown(*made)),
                              ui::Information, ui::Buttons::Ok);
        return;
    }
    handover::openFromMenu(*made);
}

void GridExchange::showProperties()
{
    if (!m_properties)
        m_properties = new GridPropertiesWindow(m_window, globals().GridFilePath);
    m_properties->show();
    m_properties->raise();
}

} // namespace vorane
