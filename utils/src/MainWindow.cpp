/*
 * Runs the utilities frame: a toolbar, menus and a tray icon around an MDI area that holds the
 * converter, recorder and tag editor. The constructor builds the controls first, then starts the
 * codec host, whose manager the converter and recorder are given. ShowConverter, ShowRecorder and
 * ShowEditor make their window when there is none and otherwise show the open one. MDICheck
 * derives the caption and the close button's state from the active child, by signal and by timer.
 * Closing asks the children, closes them, saves the state, stops the host and writes the
 * configuration, in that order.
 */
#include "MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "EncoderDialogs.h"
#include "PluginForm.h"
#include "UtilsShell.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/LanguageDialog.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/SingleInstance.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo {

namespace {

constexpr const char16_t* kSection = u"sys_u";
const QString kCaption = QStringLiteral("Ruvo Classic Utilities");

QIcon ArtIcon(const char* name)
{
    return QIcon(QStringLiteral(":/utils/icons/%1.svg").arg(QLatin1String(name)));
}

}  // namespace

TRuvoMain::TRuvoMain(QWidget* parent) : TRuvoFormOf<QMainWindow>(parent)
{
    setObjectName(QStringLiteral("RuvoMain"));
    setWindowTitle(kCaption);
    setWindowIcon(ArtIcon("converter"));
    resize(800, 600);

    auto drawer = std::make_unique<TMySkinDrawer>();
    drawer->LoadProgramBitmaps(devicePixelRatioF());
    SetMainDrawer(std::move(drawer));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar_ = new TMySkinPanel(central);
    toolbar_->setObjectName(QStringLiteral("ToolPanel"));
    toolbar_->SetPanelHeight(49);
    toolbar_->installEventFilter(this);
    area_ = new QMdiArea(central);
    area_->setObjectName(QStringLiteral("Area"));
    area_->setAccessibleName(QStringLiteral("Windows"));
    layout->addWidget(toolbar_);
    layout->addWidget(area_, 1);
    setCentralWidget(central);
    BuildToolbar();
    BuildMenus();
    BuildLanguageMenu();

    tray_ = new QSystemTrayIcon(windowIcon(), this);
    tray_->setToolTip(kCaption);
    auto* trayMenu = new QMenu(this);
    trayMenu->setObjectName(QStringLiteral("TrayMenu"));
    auto trayItem = [&](const char* name, const QString& text, std::function<void()> run) {
        QAction* a = trayMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(run));
    };
    trayItem("trRestore", tr("Restore"), [this] { RestoreFromTray(); });
    trayItem("trConverter", tr("Audio Converter"), [this] { RestoreFromTray(), ShowConverter(); });
    trayItem("trRecorder", tr("Sound Recorder"), [this] { RestoreFromTray(), ShowRecorder(); });
    trayItem("trEditor", tr("Tag Editor"), [this] { RestoreFromTray(), ShowEditor(); });
    trayMenu->addSeparator();
    // The frame is restored before closing, so the children's questions come up over a visible
    // window and the minimised state is not what gets saved.
    trayItem("trExit", tr("Exit"), [this] { RestoreFromTray(), close(); });
    tray_->setContextMenu(trayMenu);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) RestoreFromTray();
    });

    // The timer catches what brings no activation signal, such as a child's caption changing with
    // the language.
    check_ = new QTimer(this);
    check_->setInterval(500);
    connect(check_, &QTimer::timeout, this, &TRuvoMain::MDICheck);
    connect(area_, &QMdiArea::subWindowActivated, this, &TRuvoMain::MDICheck);
    check_->start();

    TRuvoIniFileW& config = MainConfig();
    host_ = std::make_unique<TRuvoCodecHost>(GetPath(4), WideString(kService));
    SetEncoderConfig(&config);
    // The handler keeps a pointer to this frame, and the line above hands over one to the
    // configuration; the destructor takes both back.
    SetEncoderConfigure([this](const std::string& name, int32_t setting) {
        return ConfigureBuiltInEncoder(this, name, setting);
    });
    // Added before the host starts and before a child can be given its manager.
    for (const TRuvoCodecRecordW* encoder : BuiltInEncoders()) host_->AddBuiltInEncoder(encoder);
    host_->StartCodecHost(config);
    SetLastDir(config.ReadString(kSection, u"LastDir", u""));
    // Comes after the tray icon is made, as a saved minimised state goes through changeEvent,
    // which uses it.
    RestoreBounds();
    MDICheck();
}

TRuvoMain::~TRuvoMain()
{
    // The area's children go after this object's own part is gone; their
    // activation changes must not reach MDICheck.
    disconnect(area_, nullptr, this, nullptr);
    // closeEvent has its own stop; this one is for a frame destroyed without being closed.
    if (host_ && host_->Started()) host_->StopCodecHost(MainConfig());
    SetEncoderConfig(nullptr);
    SetEncoderConfigure(nullptr);
}

void TRuvoMain::BuildToolbar()
{
    struct Item {
        const char* name;
        const char* icon;
        QString text;
        std::function<void()> run;
    };
    // The position in this list is the button's index in buttons_, its image index and its place
    // on the panel. The order therefore has to agree with constants such as btCloseChild, and
    // buttons_ may not have more entries than the list.
    const Item items[] = {
        {"btConverter", "converter", tr("Audio Converter"), [this] { ShowConverter(); }},
        {"btRecorder", "recorder", tr("Sound Recorder"), [this] { ShowRecorder(); }},
        {"btTagEditor", "tageditor", tr("Tag Editor"), [this] { ShowEditor(); }},
        {"btPlugins", "plugins", tr("Plug-ins"), [this] { ShowPlugins(); }},
        {"btExplorer", "explorer", tr("Open the folder in the file manager"), [this] { OpenFileManager(); }},
        {"btPlayer", "player", tr("Start the player"), [this] { StartPlayer(); }},
        {"btAbout", "about", tr("About"), [this] { ShowAbout(this); }},
        {"btCloseChild", "close", tr("Close the window"),
         [this] {
             if (QMdiSubWindow* s = area_->activeSubWindow()) s->close();
         }},
    };
    QList<QIcon> images;
    for (const Item& i : items) images << ArtIcon(i.icon);
    for (size_t n = 0; n < buttons_.size(); ++n) {
        auto* b = new TMySkinButton(toolbar_);
        b->setObjectName(QLatin1String(items[n].name));
        b->setText(items[n].text);
        b->setToolTip(items[n].text);
        b->ImageList = images;
        b->ImageIndex = static_cast<int>(n);
        b->setGeometry(static_cast<int>(n) * 48, 0, 48, 49);
        connect(b, &QAbstractButton::clicked, this, items[n].run);
        buttons_[n] = b;
    }
    PlaceCloseButton();
}

// The lower limit, 7 * 48 = 336, is the end of the seventh button, so a narrow frame does not put
// the close button over it. At a width of 800 the button goes to 748; at 350 the limit wins over
// 298.
void TRuvoMain::PlaceCloseButton()
{
    // Kept at the right edge.
    if (TMySkinButton* b = buttons_[btCloseChild]) b->move(std::max(7 * 48, toolbar_->width() - 52), 0);
}

void TRuvoMain::BuildMenus()
{
    QMenu* utilities = menuBar()->addMenu(tr("&Utilities"));
    utilities->setObjectName(QStringLiteral("mnUtilities"));
    auto item = [&](QMenu* menu, const char* name, const QString& text, const QKeySequence& keys,
                    std::function<void()> run) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, std::move(run));
        // Adding the action to the frame too ties its shortcut to the window, not just to the
        // menu.
        addAction(a);
        return a;
    };
    item(utilities, "miConverter", tr("Audio Converter"), QKeySequence(Qt::ALT | Qt::Key_A),
         [this] { ShowConverter(); });
    item(utilities, "miRecorder", tr("Sound Recorder"), QKeySequence(Qt::ALT | Qt::Key_R),
         [this] { ShowRecorder(); });
    item(utilities, "miEditor", tr("Tag Editor"), QKeySequence(Qt::ALT | Qt::Key_E),
         [this] { ShowEditor(); });

    windowsMenu_ = menuBar()->addMenu(tr("&Windows"));
    windowsMenu_->setObjectName(QStringLiteral("mnWindows"));
    // Owned by the frame, so the clear() below takes it out of the menu without deleting it, while
    // the window entries, owned by the menu, are deleted.
    auto* explorer = new QAction(tr("File manager"), this);
    explorer->setObjectName(QStringLiteral("miExplorer"));
    connect(explorer, &QAction::triggered, this, &TRuvoMain::OpenFileManager);
    // Rebuilt at each opening, so the entries and the check mark follow the sub-windows open at
    // that moment.
    connect(windowsMenu_, &QMenu::aboutToShow, this, [this, explorer] {
        windowsMenu_->clear();
        for (QMdiSubWindow* s : area_->subWindowList()) {
            QAction* a = windowsMenu_->addAction(s->windowTitle());
            a->setCheckable(true);
            a->setChecked(s == area_->activeSubWindow());
            connect(a, &QAction::triggered, area_, [this, s] { area_->setActiveSubWindow(s); });
        }
        windowsMenu_->addSeparator();
        windowsMenu_->addAction(explorer);
    });
    windowsMenu_->addAction(explorer);

    languageMenu_ = menuBar()->addMenu(tr("&Language"));
    languageMenu_->setObjectName(QStringLiteral("mnLanguage"));

    // Not "&About": Alt+A opens the converter.
    QAction* about = menuBar()->addAction(tr("A&bout"));
    about->setObjectName(QStringLiteral("mnAbout"));
    connect(about, &QAction::triggered, this, [this] { ShowAbout(this); });
}

void TRuvoMain::BuildLanguageMenu()
{
    languageMenu_->clear();
    for (const TLanguageItem& lang : ListLanguages(GetPath(2))) {
        if (lang.FileName.empty() || lang.FileName[0] == u'.') continue;
        QAction* a = languageMenu_->addAction(LanguageIcon(lang.Info.Icon), ToQ(lang.Info.Name));
        a->setData(ToQ(lang.FileName));
        a->setCheckable(true);
        a->setChecked(WideSameText(WideExtractFileName(ActiveLanguageFile()), lang.FileName));
        const WideString file = lang.FileName;
        connect(a, &QAction::triggered, this, [this, file] {
            SetLanguage(file, true);
            // Not from inside the handler of an action the rebuild deletes.
            QTimer::singleShot(0, this, &TRuvoMain::BuildLanguageMenu);
        });
    }
}

void TRuvoMain::TranslateHook()
{
    TranslateForm(this);
    MDICheck();
}

// Runs from the timer, the activation signal and the methods that show a child, so the title is
// set only when it differs, which avoids needless updates twice a second. With a child titled "Tag
// Editor" the frame reads "Ruvo Classic Utilities [Tag Editor]".
void TRuvoMain::MDICheck()
{
    QMdiSubWindow* active = area_->activeSubWindow();
    if (buttons_[btCloseChild]) buttons_[btCloseChild]->setEnabled(active != nullptr);
    const QString caption = active && active->widget()
                                ? kCaption + QStringLiteral(" [") + active->widget()->windowTitle() + ']'
                                : kCaption;
    if (windowTitle() != caption) setWindowTitle(caption);
}

bool TRuvoMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == toolbar_ && event->type() == QEvent::Resize) PlaceCloseButton();
    return TRuvoFormOf<QMainWindow>::eventFilter(watched, event);
}

// ---- children ----

void TRuvoMain::ShowConverter()
{
    // The form deletes itself on close, so this counts on ConverterWindow reading null again
    // afterwards; the same holds for the recorder and the editor.
    if (!ConverterWindow) ConverterWindow = new TCNVForm(host_->Manager(), MainConfig());
    ConverterWindow->ShowChild(*area_);
    MDICheck();
}

void TRuvoMain::ShowRecorder()
{
    if (!RecorderWindow) RecorderWindow = new TRecForm(host_->Manager());
    RecorderWindow->ShowChild(*area_);
    MDICheck();
}

void TRuvoMain::ShowEditor()
{
    if (!EditorWindow) EditorWindow = new TEditorForm;
    EditorWindow->ShowChild(*area_);
    MDICheck();
}

// Does nothing unless the converter is open, so a caller has to use ShowConverter first; the three
// methods below follow the same rule for their window.
void TRuvoMain::ConverterAddPath(const WideString& path)
{
    if (ConverterWindow) ConverterWindow->AddPath(path);
}

void TRuvoMain::ConverterSelectDrive(int drive)
{
    if (ConverterWindow) ConverterWindow->SelectCDDrive(drive);
}

void TRuvoMain::EditorAddFile(const WideString& file)
{
    if (EditorWindow) EditorWindow->AddFile(file);
}

void TRuvoMain::EditorReadTags()
{
    if (EditorWindow) EditorWindow->ReadTags();
}

void TRuvoMain::ShowPlugins()
{
    // exec() runs its own event loop, in which this method could be called again; the flag keeps a
    // second dialog from opening. Without a manager no dialog opens.
    if (pluginsOpen_ || !host_->Manager()) return;
    pluginsOpen_ = true;
    TUtilsPluginForm form(*host_->Manager(), MainConfig(), PluginsUnloadable(), this);
    form.exec();
    pluginsOpen_ = false;
}

// ---- the other programs ----

void TRuvoMain::StartPlayer()
{
    // Only the NoPeer result starts the program, detached so that it outlives this one, and with
    // the program folder as its working directory. After any other result nothing is started here.
    const TSendResult r = ExecuteInstanceCommand(u"Ruvo Classic", u"cRuvo", u"R ", 3000);
    if (r == TSendResult::NoPeer)
        QProcess::startDetached(ToQ(ProgramFolder() + u"cRuvo"), {}, ToQ(ProgramFolder()));
}

void TRuvoMain::OpenFileManager()
{
    WideString folder = LastDir();
    if (folder.empty() || !WideDirectoryExists(folder)) folder = MyMusicFolder();
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(folder)));
}

// ---- state ----

void TRuvoMain::RestoreBounds()
{
    TRuvoIniFileW& config = MainConfig();
    const QRect now = geometry();
    const int left = ReadIntegerSafe(config, kSection, u"left", now.left());
    const int top = ReadIntegerSafe(config, kSection, u"top", now.top());
    const int width = ReadIntegerSafe(config, kSection, u"width", now.width());
    const int height = ReadIntegerSafe(config, kSection, u"height", now.height());
    // A size out of range discards the whole saved rectangle, position included: a width of 150
    // leaves all four values unused. The position has no range of its own.
    if (width >= 200 && height >= 150 && width <= 20000 && height <= 20000)
        setGeometry(left, top, width, height);
    // Set after the bounds, so that leaving the maximised state returns to them.
    switch (ReadIntegerSafe(config, kSection, u"state", 0)) {
        case 2:
            setWindowState(Qt::WindowMaximized);
            break;
        case 1:
            setWindowState(Qt::WindowMinimized);
            break;
        default:
            break;
    }
}

void TRuvoMain::SaveState()
{
    TRuvoIniFileW& config = MainConfig();
    // Rewritten as 1 or 0: a missing key becomes 1, and a value other than 1, such as 5, becomes
    // 0.
    config.WriteInteger(kSection, u"loadallplg",
                        ReadIntegerSafe(config, kSection, u"loadallplg", 1) == 1 ? 1 : 0);
    config.WriteString(kSection, u"LastDir", LastDir());
    const Qt::WindowStates s = windowState();
    // A maximised or minimised frame keeps the last normal bounds.
    if (!(s & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        const QRect g = geometry();
        config.WriteInteger(kSection, u"left", g.left());
        config.WriteInteger(kSection, u"top", g.top());
        config.WriteInteger(kSection, u"width", g.width());
        config.WriteInteger(kSection, u"height", g.height());
    }
    // Maximised is tested first, so a frame minimised from the maximised state is saved as 2. Full
    // screen alone is saved as 0.
    config.WriteInteger(kSection, u"state",
                        (s & Qt::WindowMaximized)   ? 2
                        : (s & Qt::WindowMinimized) ? 1
                                                    : 0);
}

void TRuvoMain::closeEvent(QCloseEvent* event)
{
    // Every open child must agree, or nothing closes.
    for (TMDIForm* child :
         {static_cast<TMDIForm*>(ConverterWindow.data()), static_cast<TMDIForm*>(RecorderWindow.data()),
          static_cast<TMDIForm*>(EditorWindow.data())})
        if (child && !child->CloseQuery()) return event->ignore();
    // Reached only when no child refused. The children are closed while the host still runs,
    // because the converter and recorder were given its manager. subWindowList returns a copy, so
    // closing does not disturb the loop.
    for (QMdiSubWindow* s : area_->subWindowList()) s->close();
    SaveState();
    try {
        // Stopping comes before SaveMainConfig, so that anything the host puts into the
        // configuration is written with it.
        host_->StopCodecHost(MainConfig());
    } catch (...) {
        // The configuration is saved all the same.
    }
    SaveMainConfig();
    tray_->hide();
    check_->stop();
    event->accept();
}

void TRuvoMain::changeEvent(QEvent* event)
{
    TRuvoFormOf<QMainWindow>::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // Minimised into the tray only where a tray exists; elsewhere the
    // desktop's own minimising keeps it reachable.
    if ((windowState() & Qt::WindowMinimized) && QSystemTrayIcon::isSystemTrayAvailable()) {
        // Put off until the state change has been handled, so the window is not hidden in the
        // middle of it. The icon is shown before the frame goes, which keeps the frame reachable.
        QTimer::singleShot(0, this, [this] {
            tray_->show();
            hide();
        });
    }
}

void TRuvoMain::RestoreFromTray()
{
    tray_->hide();
    // Clears only the minimised bit, so a frame that was maximised comes back maximised. Done
    // before show(), which would otherwise bring it up minimised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

}  // namespace ruvo
