/*
 * Sorts paths for the converter, writes file lists as playlists, and shows the report and about
 * boxes. A save goes from PlaylistSaveFilter through the file dialog to WriteListAsPlaylist. Both
 * build their list with WritableMasks, so the filter index the dialog returns points at the same
 * format it showed. The folder of the last save is kept in one global that the next save dialog
 * starts from.
 */
#include "UtilsShell.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/Desktop.h"
#include "ruvo/platform/FileDialog.h"
#include "ruvo/playlist/PlsManager.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/plugins/Extensions.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/utils/Commands.h"

namespace ruvo {

namespace {
WideString g_lastDir;
}  // namespace

WideString LastDir()
{
    return g_lastDir;
}

void SetLastDir(const WideString& folder)
{
    g_lastDir = folder;
}

int ClassifyPath(const WideString& given, const WideString& inputs)
{
    // An empty result from ResolveShortcut leaves the path as given. The tests run in order: a
    // folder named "x.pls" is 1, and an extension found in both lists is 0, not 2.
    const WideString target = ResolveShortcut(given);
    const WideString path = target.empty() ? given : target;
    if (WideDirectoryExists(path)) return 1;
    if (FileInMaskList(WideLowerCase(path), WideLowerCase(inputs))) return 0;
    if (FileInMaskList(path, kPlaylistMasks)) return 2;
    return 3;
}

namespace {
// The playlist masks the writer can write, upper case.
std::vector<WideString> WritableMasks()
{
    std::vector<WideString> masks;
    const WideString all = WideUpperCase(kPlaylistMasks);
    size_t at = 0;
    while (at < all.size()) {
        // The min turns "not found" into the end of the text, so the last mask needs no ";". For
        // "*.PLS;*.M3U" end is 5, then 11, and at becomes 12, which ends the loop.
        const size_t end = std::min(all.find(u';', at), all.size());
        const WideString mask = all.substr(at, end - at);
        at = end + 1;
        // A made-up name such as "x.PLS" asks whether a writer exists. The length test comes first
        // because substr(1) throws on an empty mask.
        if (mask.size() > 2 && CreatePlsHandler(u"x" + mask.substr(1), true, true)) masks.push_back(mask);
    }
    return masks;
}
}  // namespace

WideString PlaylistSaveFilter()
{
    WideString filter;
    for (const WideString& mask : WritableMasks())
        filter += WideString(filter.empty() ? u"" : u"|") + mask.substr(2) + u" - Playlist|" + mask;
    return filter;
}

bool WriteListAsPlaylist(const TWideStrArr& files, WideString fileName, int filterIndex)
{
    const std::vector<WideString> masks = WritableMasks();
    // An index outside the list keeps the typed name. Index 2 takes masks[1]; if that is "*.PLS",
    // the name gets ".pls".
    if (filterIndex >= 1 && static_cast<size_t>(filterIndex) <= masks.size())
        fileName =
            WideChangeFileExt(fileName, WideLowerCase(masks[static_cast<size_t>(filterIndex - 1)].substr(1)));
    // Set before the write, so the folder is remembered even when the write fails.
    SetLastDir(WideExtractFilePath(fileName));
    // Sized in full up front: view holds pointers into this vector, and growing it later would
    // leave them dangling.
    std::vector<TRuvoPlaylistEntry> entries(files.size());
    std::vector<const TRuvoPlaylistEntry*> view;
    for (size_t i = 0; i < files.size(); ++i) {
        entries[i].SetText(slFileName, files[i]);
        entries[i].SetText(slTitle, WideChangeFileExt(WideExtractFileName(files[i]), u""));
        view.push_back(&entries[i]);
    }
    return SaveEntries(fileName, view, true, true) == 1;
}

bool SaveListAsPlaylist(QWidget* parent, const TWideStrArr& files)
{
    TRuvoFileDialogW dialog;
    dialog.SaveDialog = true;
    dialog.Options |= TRuvoFileDialogW::Bit(TRuvoFileDialogW::ofOverwritePrompt);
    dialog.Filter = PlaylistSaveFilter();
    dialog.InitialDir = LastDir();
    if (!dialog.Execute(parent)) return false;
    return WriteListAsPlaylist(files, dialog.FileName, dialog.FilterIndex);
}

void ShowReport(QWidget* parent, const WideString& text)
{
    QDialog dialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint);
    dialog.setObjectName(QStringLiteral("ReportForm"));
    dialog.setWindowTitle(ToQ(LangText(u"ReportForm", u"ReportForm.c", u"Report")));
    dialog.resize(386, 210);
    auto* layout = new QVBoxLayout(&dialog);
    auto* memo = new QPlainTextEdit(ToQ(text), &dialog);
    memo->setReadOnly(true);
    memo->setAccessibleName(dialog.windowTitle());
    memo->setBackgroundRole(QPalette::Button);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* rule = new QFrame(&dialog);
    rule->setFrameShape(QFrame::HLine);
    auto* ok = new QPushButton(ToQ(LangText(u"ReportForm", u"OkBtn.c", u"Ok")), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(memo);
    layout->addWidget(rule);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The beep has to come before exec(), which returns only when the window is closed.
    QApplication::beep();
    dialog.exec();
}

void ShowAbout(QWidget* parent)
{
    QMessageBox::about(
        parent, ToQ(LangText(u"RuvoMain", u"About.c", u"About")),
        QStringLiteral("Ruvo Classic Utilities\n\n") +
            ToQ(LangText(u"RuvoMain", u"About.text",
                         u"Converts files and CD tracks, edits tags and names of many files at "
                         u"once, and records from the sound card.")));
}

}  // namespace ruvo
