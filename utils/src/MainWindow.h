// The frame of the utilities program: a multiple-document window over the
// converter, the recorder and the tag editor (each at most once), with the
// skinned toolbar, the menus, the tray icon while minimised, the codec host
// from creation to close, and the commands of the player and the desktop.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <array>
#include <memory>

#include "CNVForm.h"
#include "ChildForms.h"
#include "EditorForm.h"
#include "RecForm.h"
#include "SkinControls.h"
#include "ruvo/platform/Form.h"
#include "ruvo/utils/CodecHost.h"
#include "ruvo/utils/Commands.h"

class QMdiArea;
class QMenu;
class QTimer;

namespace ruvo {

class TRuvoMain : public TRuvoFormOf<QMainWindow>, public TUtilsCommandTarget {
    Q_OBJECT
public:
    // The window title of the application, which names its instance socket.
    static constexpr const char16_t* kApplicationTitle = u"Ruvo Classic Utils";
    static constexpr const char16_t* kService = u"ruvo_utils";

    explicit TRuvoMain(QWidget* parent = nullptr);
    ~TRuvoMain() override;

    // The frame's toolbar buttons, in order: converter, recorder, tag editor,
    // plug-ins, file manager, player, about, close the active child.
    enum Button { btConverter, btRecorder, btEditor, btPlugins, btExplorer, btPlayer, btAbout, btCloseChild };
    TMySkinButton* ToolButton(int index) const { return buttons_[static_cast<size_t>(index)]; }
    QMenu* LanguageMenu() const { return languageMenu_; }
    QMdiArea* Area() const { return area_; }
    TRuvoCodecHost& CodecHost() { return *host_; }

    QPointer<TCNVForm> ConverterWindow;
    QPointer<TRecForm> RecorderWindow;
    QPointer<TEditorForm> EditorWindow;

    void RunConverterClick() { ShowConverter(); }
    void RunRecorderClick() { ShowRecorder(); }
    void RunTagEditClick() { ShowEditor(); }
    // Runs command lines (see systemExecuteMacro).
    void ExecuteLines(const TWideStrArr& lines) { systemExecuteMacro(lines, *this); }
    // The close button and the caption follow the active child.
    void MDICheck();
    // The saved bounds and state (sys_u) applied; call before showing.
    void RestoreBounds();
    // The language menu again, from the languages folder.
    void BuildLanguageMenu();

    // TUtilsCommandTarget
    bool ConverterOpen() const override { return ConverterWindow != nullptr; }
    bool EditorOpen() const override { return EditorWindow != nullptr; }
    void ShowConverter() override;
    void ShowRecorder() override;
    void ShowEditor() override;
    void ConverterAddPath(const WideString& path) override;
    void ConverterSelectDrive(int drive) override;
    void EditorAddFile(const WideString& file) override;
    void EditorReadTags() override;

    void TranslateHook() override;

    // The plug-in window, modal, one at a time; plug-ins are unloaded there
    // only while no child window lists their encoders.
    void ShowPlugins();
    bool PluginsUnloadable() const { return !ConverterWindow && !RecorderWindow; }
    // Asks the player to come forward ("R "), starting it when none runs.
    void StartPlayer();
    void OpenFileManager();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolbar();
    void BuildMenus();
    void SaveState();
    void RestoreFromTray();
    void PlaceCloseButton();

    std::unique_ptr<TRuvoCodecHost> host_;
    QMdiArea* area_ = nullptr;
    TMySkinPanel* toolbar_ = nullptr;
    std::array<TMySkinButton*, 8> buttons_{};
    QMenu* languageMenu_ = nullptr;
    QMenu* windowsMenu_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QTimer* check_ = nullptr;
    bool closed_ = false;
    bool pluginsOpen_ = false;
};

}  // namespace ruvo
