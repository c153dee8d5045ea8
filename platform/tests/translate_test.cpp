/*
 * Checks how a language file's texts reach the widgets of a form. Each test supplies a small
 * language text, builds named widgets with recognisable built-in texts, runs the translation and
 * compares. Object names form the keys: captions and hints sit in the form's section, numbered
 * items in a section named after form and widget. The later tests use TRuvoForm, which queues its
 * own translation and repeats it after a language change, so they have to run the event loop
 * before they look.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "QtApp.h"
#include "ruvo/platform/Form.h"
#include "ruvo/platform/Translate.h"

using namespace ruvo;

namespace {

// Gives a widget the object name that its language keys are looked up by. The parent owns the
// widget.
template <class T>
T* Named(QWidget* parent, const char* name)
{
    T* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A missing caption key and a missing hint key are treated differently. Button2 has no .c key and
// keeps "Built2", while Button3 has no .h key and loses "Built hint".
TEST(Translate, CaptionsOnlyWhenPresentHintsAlways)
{
    test::TestLanguage lang(
        "[Main]\nButton1.c=&Play\nButton1.h=Start playing\nLabel1.c=Volume\nCheck1.h=Tip\n"
        "Group1.c=Options\nButton2.h=Only a hint\n");
    QWidget form;
    form.setObjectName("Main");
    auto* b1 = Named<QPushButton>(&form, "Button1");
    auto* b2 = Named<QPushButton>(&form, "Button2");
    auto* b3 = Named<QPushButton>(&form, "Button3");
    auto* label = Named<QLabel>(&form, "Label1");
    auto* check = Named<QCheckBox>(&form, "Check1");
    auto* group = Named<QGroupBox>(&form, "Group1");
    b1->setText("Built1");
    b2->setText("Built2");
    b3->setText("Built3");
    b3->setToolTip("Built hint");
    check->setText("Shuffle");
    group->setTitle("Built group");
    TranslateForm(&form);
    EXPECT_EQ(b1->text(), "&Play");
    EXPECT_EQ(b1->toolTip(), "Start playing");
    EXPECT_EQ(b2->text(), "Built2");
    EXPECT_EQ(b2->toolTip(), "Only a hint");
    // No key at all: the caption stays as built, the hint empties.
    EXPECT_EQ(b3->text(), "Built3");
    EXPECT_EQ(b3->toolTip(), "");
    EXPECT_EQ(label->text(), "Volume");
    EXPECT_EQ(check->text(), "Shuffle");
    EXPECT_EQ(check->toolTip(), "Tip");
    EXPECT_EQ(group->title(), "Options");
}

// An unnamed object would look up the bare keys ".c" and ".h", and the language supplies both to
// show that they are not used. Names beginning with "qt_" are passed over in the same way, and so
// is the hint, which would otherwise be emptied.
TEST(Translate, UnnamedObjectsAndQtInnerPartsAreLeftAlone)
{
    test::TestLanguage lang("[Main]\n.c=Wrong\n.h=Wrong\nqt_inner.c=Wrong\n");
    QWidget form;
    form.setObjectName("Main");
    auto* unnamed = new QPushButton("Built", &form);
    unnamed->setToolTip("Built hint");
    auto* inner = Named<QPushButton>(&form, "qt_inner");
    inner->setText("Inner");
    inner->setToolTip("Inner hint");
    TranslateForm(&form);
    EXPECT_EQ(unnamed->text(), "Built");
    EXPECT_EQ(unnamed->toolTip(), "Built hint");
    EXPECT_EQ(inner->text(), "Inner");
    EXPECT_EQ(inner->toolTip(), "Inner hint");
    // A null component has to be accepted quietly; returning is all that is expected here.
    TranslateComponent("Main", nullptr);
}

// ActOpen has a caption key but no hint key, so its hint reads "Open file" and not the built text.
// ActSave has both keys and its own hint wins.
TEST(Translate, ActionHintFallsBackToItsTranslatedCaption)
{
    test::TestLanguage lang(
        "[Main]\nActOpen.c=Open file\nActSave.c=Save\nActSave.h=Save the list\nSep1.c=Wrong\nSep1.h=Wrong\n");
    QWidget form;
    form.setObjectName("Main");
    auto* open = new QAction("Built open", &form);
    open->setObjectName("ActOpen");
    auto* save = new QAction("Built save", &form);
    save->setObjectName("ActSave");
    auto* other = new QAction("Built other", &form);
    other->setObjectName("ActOther");
    auto* separator = new QAction(&form);
    separator->setObjectName("Sep1");
    separator->setSeparator(true);
    separator->setText("-");
    TranslateForm(&form);
    EXPECT_EQ(open->text(), "Open file");
    EXPECT_EQ(open->toolTip(), "Open file");
    EXPECT_EQ(save->text(), "Save");
    EXPECT_EQ(save->toolTip(), "Save the list");
    EXPECT_EQ(other->text(), "Built other");
    // A separator is never translated, though the language names it.
    EXPECT_EQ(separator->text(), "-");
    // Qt reports an action's text as its tooltip when none is set, so "-" shows that the Sep1.h
    // text was not applied.
    EXPECT_EQ(separator->toolTip(), "-");
}

// A tool button takes text and tooltip from its default action. Applying the Tool1 keys would
// overwrite what the action supplies, so the button is skipped and the translated action changes
// it.
TEST(Translate, ToolButtonWithAnActionIsLeftToTheAction)
{
    test::TestLanguage lang("[Main]\nActPlay.c=Play\nTool1.c=Wrong\nTool1.h=Wrong\n");
    QWidget form;
    form.setObjectName("Main");
    auto* action = new QAction("Built play", &form);
    action->setObjectName("ActPlay");
    auto* tool = Named<QToolButton>(&form, "Tool1");
    tool->setDefaultAction(action);
    TranslateForm(&form);
    EXPECT_EQ(action->text(), "Play");
    EXPECT_EQ(tool->text(), "Play");
    EXPECT_EQ(tool->toolTip(), "Play");  // the action's hint, not the button's key
}

// The menu's title comes from the key of the menu and each item's text from the key of its action.
// The separator is named as well and still stays empty.
TEST(Translate, MenusAndTheirItems)
{
    test::TestLanguage lang("[Main]\nMenuFile.c=&File\nItemExit.c=E&xit\nSepLine.c=Wrong\n");
    QWidget form;
    form.setObjectName("Main");
    auto* menu = Named<QMenu>(&form, "MenuFile");
    menu->setTitle("Built file");
    QAction* exit = menu->addAction("Built exit");
    exit->setObjectName("ItemExit");
    QAction* sep = menu->addSeparator();
    sep->setObjectName("SepLine");
    TranslateForm(&form);
    EXPECT_EQ(menu->title(), "&File");
    EXPECT_EQ(exit->text(), "E&xit");
    EXPECT_TRUE(sep->isSeparator());
    EXPECT_EQ(sep->text(), "");
}

// Items are translated in place by index: i[0] and i[2] replace "a" and "c", and "b" stays as
// there is no i[1]. The selection has to survive this, so index 2 remains current and now reads
// "Two".
TEST(Translate, ComboBoxKeepsItsSelectedItem)
{
    test::TestLanguage lang("[Options]\n[Options.Combo1]\ni[0]=Zero\ni[2]=Two\n");
    QWidget form;
    form.setObjectName("Options");
    auto* combo = Named<QComboBox>(&form, "Combo1");
    combo->addItems({"a", "b", "c"});
    combo->setCurrentIndex(2);
    TranslateForm(&form);
    EXPECT_EQ(combo->itemText(0), "Zero");
    EXPECT_EQ(combo->itemText(1), "b");
    EXPECT_EQ(combo->itemText(2), "Two");
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->currentText(), "Two");
}

// Columns use c[n] keys, and a missing key gives "Noname" instead of keeping the built text. List1
// has c[0] alone, so its second column "L" becomes "Noname"; Table1 has c[1] alone, so its first
// column does.
TEST(Translate, ListViewColumnsDefaultToNoname)
{
    test::TestLanguage lang("[RecForm.List1]\nc[0]=Title\n[RecForm.Table1]\nc[1]=Length\n");
    QWidget form;
    form.setObjectName("RecForm");
    auto* list = Named<QTreeWidget>(&form, "List1");
    // A QTreeWidget can serve as a list or a tree. The mark makes it a list, whose columns are
    // translated; without it the nodes are translated instead.
    MarkListView(list);
    list->setHeaderLabels({"T", "L"});
    list->setHeaderHidden(true);  // a list stays a list without its header
    auto* table = Named<QTableWidget>(&form, "Table1");
    // Setting the count creates no header items, so the translation has to create them before it
    // can set a text.
    table->setColumnCount(2);
    TranslateForm(&form);
    EXPECT_EQ(list->headerItem()->text(0), "Title");
    EXPECT_EQ(list->headerItem()->text(1), "Noname");
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Noname");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Length");
}

// Nodes are numbered depth first, each parent before its children: general is 0, playlist 1, sound
// 2 and effects 3. Without i[1] the playlist node keeps "p". Numbering the top level first would
// give sound the missing index instead.
TEST(Translate, TreeNodesInNodeOrderKeepTheirTextWhenMissing)
{
    test::TestLanguage lang("[Options.TreeView1]\ni[0]=General\ni[2]=Sound\ni[3]=Effects\n");
    QWidget form;
    form.setObjectName("Options");
    auto* tree = Named<QTreeWidget>(&form, "TreeView1");
    tree->setHeaderLabels({"Pages"});  // a tree stays a tree with its header
    auto* general = new QTreeWidgetItem(tree, QStringList{"g"});
    auto* playlist = new QTreeWidgetItem(general, QStringList{"p"});
    auto* sound = new QTreeWidgetItem(tree, QStringList{"s"});
    auto* effects = new QTreeWidgetItem(sound, QStringList{"e"});
    TranslateForm(&form);
    EXPECT_EQ(general->text(0), "General");
    EXPECT_EQ(playlist->text(0), "p");
    EXPECT_EQ(sound->text(0), "Sound");
    EXPECT_EQ(effects->text(0), "Effects");
    EXPECT_EQ(tree->headerItem()->text(0), "Pages");
}

// A group box holding just radio buttons takes their texts from i[n] keys, in the order of the
// buttons. Here i[0] is missing, so the first becomes "None" and loses its built text.
TEST(Translate, RadioGroupItemsDefaultToNone)
{
    test::TestLanguage lang("[Options.Radio1]\ni[1]=Stop\n");
    QWidget form;
    form.setObjectName("Options");
    auto* group = Named<QGroupBox>(&form, "Radio1");
    auto* r0 = new QRadioButton("built 0", group);
    auto* r1 = new QRadioButton("built 1", group);
    // A panel holding other controls too is not a radio group.
    auto* panel = Named<QGroupBox>(&form, "Panel1");
    auto* r2 = new QRadioButton("built 2", panel);
    // The check box keeps Panel1 from counting as a radio group, so "built 2" is not replaced by
    // "None".
    new QCheckBox("check", panel);
    TranslateForm(&form);
    EXPECT_EQ(r0->text(), "None");
    EXPECT_EQ(r1->text(), "Stop");
    EXPECT_EQ(r2->text(), "built 2");
}

// A plain page widget shows no caption of its own, so the text under its name goes to the tab that
// holds it. Page1 has no key and its tab stays "One".
TEST(Translate, TabPagesShowTheirCaptionOnTheirTab)
{
    test::TestLanguage lang("[Options]\nPage2.c=Playlist\n");
    QWidget form;
    form.setObjectName("Options");
    auto* tabs = Named<QTabWidget>(&form, "Tabs1");
    auto* p1 = new QWidget;
    p1->setObjectName("Page1");
    auto* p2 = new QWidget;
    p2->setObjectName("Page2");
    tabs->addTab(p1, "One");
    tabs->addTab(p2, "Two");
    TranslateForm(&form);
    EXPECT_EQ(tabs->tabText(0), "One");
    EXPECT_EQ(tabs->tabText(1), "Playlist");
}

// A window that builds its controls in its own constructor and adds a text of
// its own in the hook.
class PlayerForm : public TRuvoForm {
public:
    PlayerForm()
    {
        setObjectName("Player");
        button = Named<QPushButton>(this, "Button1");
        button->setText("Built");
        extra = Named<QLabel>(this, "Extra");
    }
    void TranslateHook() override
    {
        ++hooks;
        // The base class runs first and applies the language keys; the text set afterwards
        // therefore cannot be overwritten by them.
        TRuvoForm::TranslateHook();
        extra->setText(QString::fromStdU16String(LangOnOff(true)));
    }
    QPushButton* button;
    QLabel* extra;
    // Counts the translations, so the tests can tell one run from two.
    int hooks = 0;
};

TEST(Form, TranslatesItselfOnceBuiltAndAgainWhenTheLanguageChanges)
{
    test::TestLanguage lang("[Player]\nButton1.c=Play\n[MSG]\n17=Ein\n");
    InstallLanguageHooks();
    PlayerForm form;
    // Translation waits for the event loop, because during construction the controls are not all
    // there and a virtual call from the base constructor would not reach this class's hook.
    EXPECT_EQ(form.hooks, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.hooks, 1);
    EXPECT_EQ(form.button->text(), "Play");
    EXPECT_EQ(form.extra->text(), "Ein");

    // The language text is replaced before SetLanguage loads it, and the form has to pick up both
    // the new key text and the new message 17.
    lang.Write("[Player]\nButton1.c=Start\n[MSG]\n17=An\n");
    SetLanguage(u"Test.lng", true);
    EXPECT_EQ(form.hooks, 1) << "the retranslation is a queued call";
    QCoreApplication::processEvents();
    EXPECT_EQ(form.hooks, 2);
    EXPECT_EQ(form.button->text(), "Start");
    EXPECT_EQ(form.extra->text(), "An");
}

// Showing the form translates it at once, so it does not appear with its built texts. The call
// queued at construction is still pending then and has to do nothing when it arrives, which keeps
// the count at 1.
TEST(Form, ShownBeforeTheQueuedCallIsTranslatedOnce)
{
    test::TestLanguage lang("[Player]\nButton1.c=Play\n");
    PlayerForm form;
    form.show();
    EXPECT_EQ(form.hooks, 1);
    EXPECT_EQ(form.button->text(), "Play");
    QCoreApplication::processEvents();
    EXPECT_EQ(form.hooks, 1);
}

// Both forms own a "Button1". The inner form translates itself from [Player] when its queued call
// runs; translating the outer form afterwards must stop at the nested form, or the inner button
// would read "Outer text".
TEST(Form, NestedFormsTranslateThemselves)
{
    test::TestLanguage lang("[Outer]\nButton1.c=Outer text\n[Player]\nButton1.c=Inner text\n");
    QWidget outer;
    outer.setObjectName("Outer");
    auto* own = Named<QPushButton>(&outer, "Button1");
    auto* inner = new PlayerForm;
    inner->setParent(&outer);
    QCoreApplication::processEvents();
    TranslateForm(&outer);
    EXPECT_EQ(own->text(), "Outer text");
    EXPECT_EQ(inner->button->text(), "Inner text");
}

// Windows with signals of their own derive from the form as well.
class SignalForm : public TRuvoForm {
    Q_OBJECT
public:
    SignalForm() { setObjectName("Signals"); }
    void TranslateHook() override
    {
        // The signal is sent after the base class has finished, so receivers see the translated
        // form.
        TRuvoForm::TranslateHook();
        emit translated(windowTitle());
    }
signals:
    void translated(const QString& title);
};

TEST(Form, WindowsWithSignalsDeriveFromTheForm)
{
    test::TestLanguage lang("");
    SignalForm form;
    int seen = 0;
    // Connecting after construction is early enough, as the first translation is still queued. It
    // runs even though the language is empty.
    QObject::connect(&form, &SignalForm::translated, [&](const QString&) { ++seen; });
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, 1);
    EXPECT_NE(qobject_cast<QWidget*>(&form), nullptr);
    // Shows that the class has its own meta object and not the one inherited from TRuvoForm.
    EXPECT_EQ(form.metaObject()->className(), QString("SignalForm"));
}

}  // namespace

#include "translate_test.moc"
