// The hand-overs between windows, the one file that includes several windows' headers.
#include "windows/HandOver.h"

#include "core/startup/Globals.h"
#include "ui/Forms.h"
#include "windows/definitions/FrmDef.h"
#include "windows/editor/FrmVorane.h"
#include "windows/startup/FrmAtt.h"
#include "windows/startup/FrmMenu.h"
#include "windows/startup/FrmVerHor.h"
#include "windows/words/FrmDic.h"
#include "windows/words/FrmMesMots.h"
#include "windows/words/FrmMot.h"

namespace vorane::handover {

void showSizeDialog()
{
    ui::show<frmVerHor>();
}

Status loadGridWindow()
{
    frmVorane *grid = ui::load<frmVorane>();
    const Status bound = grid->bindStatus();
    if (!bound)
        grid->discard();
    return bound;
}

void setGridWindowSize(const QString &rows, const QString &columns)
{
    if (frmVorane *grid = ui::loaded<frmVorane>())
        grid->setSizeLabels(rows, columns);
}

void showWaitWindow()
{
    ui::show<frmAtt>();
}

void gridWindowTakesOver(const std::function<void()> &centre)
{
    // The size dialog's unload writes a new grid's size: the definitions are trimmed to it.
    ui::unload<frmVerHor>();
    centre();
    ui::unload<frmAtt>();
    if (frmDef *definitions = ui::loaded<frmDef>())
        definitions->followGrid(globals().GridFilePath);
}

void showMenu()
{
    ui::show<frmMenu>();
}

void openFromMenu(const QString &path)
{
    ui::show<frmMenu>()->openPath(path);
}

void gridWindowClosed(const QString &gridFile)
{
    if (frmDef *definitions = ui::loaded<frmDef>(); definitions && definitions->holds(gridFile))
        definitions->gridClosed();
}

void writeBackPendingDefinitions()
{
    if (frmDef *definitions = ui::loaded<frmDef>())
        definitions->writeBackPending();
}

bool definitionsLetProgramEnd()
{
    frmDef *definitions = ui::loaded<frmDef>();
    return !definitions || definitions->beforeProgramEnds();
}

std::optional<std::pair<QString, QString>> shownDefinitions(const QString &gridFile, const QString &lineBreak)
{
    frmDef *definitions = ui::loaded<frmDef>();
    if (!definitions || !definitions->holds(gridFile))
        return std::nullopt;
    return definitions->shownBlocks(lineBreak);
}

std::optional<std::pair<QList<definitions::LabelledDefinition>, QList<definitions::LabelledDefinition>>>
shownDefinitionRows(const QString &gridFile)
{
    frmDef *definitions = ui::loaded<frmDef>();
    if (!definitions || !definitions->holds(gridFile))
        return std::nullopt;
    return definitions->shownRows();
}

void showWordSearch()
{
    ui::show<frmMot>();
}

void showDictionary()
{
    ui::show<frmDic>();
}

void showOwnWords()
{
    ui::show<frmMesMots>();
}

void showDefinitions(const QString &gridFile)
{
    frmDef::showFor(gridFile);
}

} // namespace vorane::handover
