/*
 * Shows the tags of one file, a tab for each format, and writes the edits back. LoadFile picks the
 * tabs by the file's extension, fills them and sets shown_, from which Save chooses the writer. A
 * successful Save or RemoveTag ends in AfterChange, which reads the file again and then calls
 * Changed. Pictures go their own way: adding, replacing or removing one writes to the file at once
 * and reloads only the picture list, so text not yet saved stays on the page.
 */
#include "TagPage.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/FileDialog.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Translate.h"
#include "ruvo/tags/FlacFile.h"
#include "ruvo/tags/Genres.h"
#include "ruvo/tags/ID3v2.h"
#include "ruvo/tags/OggVorbis.h"
#include "ruvo/tags/Pictures.h"
#include "ruvo/tags/TagError.h"
#include "ruvo/tags/WmaFile.h"

namespace ruvo {

namespace {

constexpr const char16_t* kSection = u"EditorForm";
// Indexed by TTagPage::Tab, so the order must follow that enum.
const char* const kTabNames[] = {"ID3v1", "ID3v2", "OGG", "WMA", "FLAC"};

struct FieldText {
    const char* key;      // the label's name in the window's section
    int message;          // its numbered text, 0 for none
    const char16_t* def;  // the built-in caption
};
// Indexed by TTagPage::Field.
const FieldText kFields[] = {
    {"lbTitle", 103, u"Название"},
    {"lbArtist", 102, u"Исполнитель"},
    {"lbAlbum", 100, u"Альбом"},
    {"lbYear", 107, u"Год"},
    {"lbTrack", 0, u"Трек"},
    {"lbGenre", 105, u"Жанр"},
    {"lbComment", 104, u"Комментарий"},
    {"lbComposer", 0, u"Композитор"},
    {"lbEncoder", 0, u"Кодировщик"},
    {"lbLink", 101, u"Ссылка"},
    {"lbRating", 0, u"Рейтинг"},
    {"lbLyrics", 0, u"Текст песни"},
};

// A numbered message wins where the field has one; the others are looked up by name in the
// window's section, so fdTrack asks for "lbTrack.c". The built-in caption goes along as the
// default in both cases.
WideString FieldCaption(int field)
{
    const FieldText& f = kFields[field];
    return f.message ? LangMessage(f.message, f.def) : LangText(kSection, AsciiToWide(f.key) + u".c", f.def);
}

// Reads the track out of "track/total" text: "3/12" gives 3. Empty text, words, 0 and anything
// above 255 give 0, which LoadFile shows as a blank ID3v1 track.
uint8_t NumberOf(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().section(u'/', 0, 0).toInt(&ok);
    return ok && n > 0 && n < 256 ? uint8_t(n) : 0;
}

// The MIME type of an image from its content.
std::string ImageMime(const QByteArray& data)
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened, as QBuffer refuses setData while open.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    // Qt may report either spelling, but the MIME type has only "image/jpeg"; other formats use
    // Qt's own name, such as "image/png".
    if (format == "jpeg" || format == "jpg") return "image/jpeg";
    return format.isEmpty() ? "application/octet-stream" : "image/" + format.toStdString();
}

// Fills the picture with the file's bytes as they are, without encoding them again. Only a file
// that cannot be opened is an error: one that Qt cannot decode still returns true, with width,
// height and depth 0. Type and Description are left to the caller.
bool ReadImage(const WideString& image, tags::TPicture& p, std::string& error)
{
    QFile f(ToQ(image));
    if (!f.open(QIODevice::ReadOnly)) {
        error = NativePath(image) + ": " + f.errorString().toStdString();
        return false;
    }
    const QByteArray data = f.readAll();
    p.Data.assign(data.begin(), data.end());
    p.MimeType = ImageMime(data);
    const QImage img = QImage::fromData(data);
    p.Width = uint32_t(img.width()), p.Height = uint32_t(img.height());
    p.Depth = img.isNull() ? 0 : uint32_t(img.depth());
    return true;
}

using Page = TTagPage;

// Each format's text fields and the member of its record that holds them,
// read into the page and written back by the same table.
template <typename T>
using FieldTable = std::initializer_list<std::pair<Page::Field, WideString T::*>>;

// Year, track and genre are not in this table because they need converting: LoadFile and SaveId3
// handle them one by one. The list's backing array lives as long as the list itself, so keeping it
// at namespace scope is valid.
const FieldTable<tags::TID3v1Info> kId3v1Texts = {{Page::fdTitle, &tags::TID3v1Info::Title},
                                                  {Page::fdArtist, &tags::TID3v1Info::Artist},
                                                  {Page::fdAlbum, &tags::TID3v1Info::Album},
                                                  {Page::fdComment, &tags::TID3v1Info::Comment},
                                                  {Page::fdLyrics, &tags::TID3v1Info::Lyrics}};
const FieldTable<tags::TID3v2Info> kId3v2Texts = {
    {Page::fdTitle, &tags::TID3v2Info::Title},     {Page::fdArtist, &tags::TID3v2Info::Artist},
    {Page::fdAlbum, &tags::TID3v2Info::Album},     {Page::fdTrack, &tags::TID3v2Info::TrackText},
    {Page::fdYear, &tags::TID3v2Info::Year},       {Page::fdGenre, &tags::TID3v2Info::GenreName},
    {Page::fdComment, &tags::TID3v2Info::Comment}, {Page::fdComposer, &tags::TID3v2Info::Composer},
    {Page::fdEncoder, &tags::TID3v2Info::Encoder}, {Page::fdLink, &tags::TID3v2Info::Link}};
const FieldTable<TOggVorbis> kOggTexts = {
    {Page::fdTitle, &TOggVorbis::Title},     {Page::fdArtist, &TOggVorbis::Artist},
    {Page::fdAlbum, &TOggVorbis::Album},     {Page::fdYear, &TOggVorbis::Date},
    {Page::fdComment, &TOggVorbis::Comment}, {Page::fdGenre, &TOggVorbis::Genre},
    {Page::fdTrack, &TOggVorbis::TrackText}};
const FieldTable<TWMAFile> kWmaTexts = {
    {Page::fdTitle, &TWMAFile::Title},   {Page::fdArtist, &TWMAFile::Artist},
    {Page::fdAlbum, &TWMAFile::Album},   {Page::fdGenre, &TWMAFile::Genre},
    {Page::fdTrack, &TWMAFile::Track},   {Page::fdLink, &TWMAFile::Link},
    {Page::fdYear, &TWMAFile::Year},     {Page::fdComment, &TWMAFile::Comment},
    {Page::fdRating, &TWMAFile::Rating}, {Page::fdLyrics, &TWMAFile::Lyrics}};
// FLAC fields are reached by comment name through Field and SetField rather than by a member, so
// LoadFile and SaveFlac walk this list themselves instead of using Show and Take.
const std::initializer_list<std::pair<Page::Field, const char*>> kFlacNames = {
    {Page::fdTitle, "TITLE"},     {Page::fdArtist, "ARTIST"}, {Page::fdAlbum, "ALBUM"},
    {Page::fdLink, "URL"},        {Page::fdYear, "DATE"},     {Page::fdTrack, "TRACKNUMBER"},
    {Page::fdComment, "COMMENT"}, {Page::fdGenre, "GENRE"},   {Page::fdComposer, "COMPOSER"},
    {Page::fdLyrics, "LYRICS"}};

template <typename T>
void Show(Page& page, Page::Tab tab, const T& record, const FieldTable<T>& table)
{
    for (const auto& [field, member] : table) page.SetText(tab, field, ToQ(record.*member));
}

// Every field in a table must also be given to BuildTab for that tab. Text returns an empty string
// for a field without an edit, and Take would then put that empty string over the member.
template <typename T>
void Take(const Page& page, Page::Tab tab, T& record, const FieldTable<T>& table)
{
    for (const auto& [field, member] : table) record.*member = FromQ(page.Text(tab, field));
}

}  // namespace

TTagPage::TTagPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OnePage"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    fileBox_ = new QLineEdit(this);
    fileBox_->setObjectName(QStringLiteral("FileNameEdit"));
    fileBox_->setReadOnly(true);
    top->addWidget(fileBox_, 1);
    for (int t = 0; t < kTabs; ++t) {
        indicators_[size_t(t)] = new QLabel(QString::fromLatin1(kTabNames[t]), this);
        top->addWidget(indicators_[size_t(t)]);
    }
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    tabWidget_ = new QTabWidget(this);
    tabWidget_->setObjectName(QStringLiteral("TagTabs"));
    middle->addWidget(tabWidget_, 3);
    BuildTab(tbID3v1, "ID3v1", {fdTitle, fdArtist, fdAlbum, fdYear, fdTrack, fdGenre, fdComment, fdLyrics});
    BuildTab(
        tbID3v2, "ID3v2",
        {fdTitle, fdArtist, fdAlbum, fdTrack, fdYear, fdGenre, fdComment, fdComposer, fdEncoder, fdLink});
    BuildTab(tbOgg, "Ogg", {fdTitle, fdArtist, fdAlbum, fdYear, fdComment, fdGenre, fdTrack});
    BuildTab(tbWma, "Wma",
             {fdTitle, fdArtist, fdAlbum, fdGenre, fdTrack, fdLink, fdYear, fdComment, fdRating, fdLyrics});
    BuildTab(tbFlac, "Flac",
             {fdTitle, fdArtist, fdAlbum, fdLink, fdYear, fdTrack, fdComment, fdGenre, fdComposer, fdLyrics});
    // An ID3v1 year has room for four characters. The cast holds because BuildTab makes a plain
    // line edit for every field but the lyrics and the ID3 genres.
    static_cast<QLineEdit*>(tabs_[tbID3v1].edits[fdYear])->setMaxLength(4);

    // The pictures of the file.
    auto* pictures = new QVBoxLayout;
    Pictures = new QListWidget(this);
    Pictures->setObjectName(QStringLiteral("PictureList"));
    Pictures->setViewMode(QListView::IconMode);
    Pictures->setIconSize(QSize(96, 96));
    Pictures->setAccessibleName(QStringLiteral("Pictures"));
    pictures->addWidget(Pictures, 1);
    auto button = [this, pictures](const char* name, const QString& text, auto&& onClick) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, onClick);
        pictures->addWidget(b);
        return b;
    };
    // Returns an empty string when the dialog is cancelled, which the callers take as nothing to
    // do. The handlers below hold a copy of this lambda, since they outlive the constructor's
    // locals.
    auto chooseImage = [this]() -> WideString {
        TRuvoFileDialogW dialog;
        dialog.Filter =
            u"Images (*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.webp)|*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.webp";
        return dialog.Execute(this) ? dialog.FileName : WideString();
    };
    addPicture_ = button("AddPictureBtn", QStringLiteral("Add picture..."), [this, chooseImage] {
        if (const WideString f = chooseImage(); !f.empty()) AddPictureFile(f);
    });
    replacePicture_ = button("ReplacePictureBtn", QStringLiteral("Replace picture..."), [this, chooseImage] {
        // Checked before the dialog opens, so nobody picks an image with no picture selected to
        // replace.
        if (Pictures->currentRow() < 0) return;
        if (const WideString f = chooseImage(); !f.empty()) ReplacePictureFile(Pictures->currentRow(), f);
    });
    removePicture_ = button("RemovePictureBtn", QStringLiteral("Remove picture"),
                            [this] { RemovePictureAt(Pictures->currentRow()); });
    middle->addLayout(pictures, 1);
    layout->addLayout(middle, 1);

    SaveBtn = new QPushButton(QStringLiteral("Сохранить"), this);
    SaveBtn->setObjectName(QStringLiteral("SaveTagBtn"));
    connect(SaveBtn, &QPushButton::clicked, this, [this] { Save(); });
    layout->addWidget(SaveBtn, 0, Qt::AlignRight);
    // Comes last because it touches the tabs, the Save button and the picture buttons. With an
    // empty path it leaves no tab shown and all of those buttons off.
    LoadFile({});
}

// Builds a tab's page but does not put it in the tab widget; ShowTab does that when a file needs
// it. The edits and labels are stored by field, which is how Text, SetText and Retranslate find
// them.
void TTagPage::BuildTab(Tab tab, const char* name, std::initializer_list<Field> fields)
{
    TabParts& parts = tabs_[tab];
    parts.page = new QWidget(this);
    parts.page->setObjectName(QStringLiteral("Tab") + QString::fromLatin1(name));
    auto* form = new QFormLayout(parts.page);
    // Only the ID3 tabs get a presence box, as one file can carry either tag, both or neither.
    // Code that uses the box for any tab has to test it for null first.
    if (tab == tbID3v1 || tab == tbID3v2) {
        parts.present = new QCheckBox(
            QStringLiteral("%1 присутствует").arg(QString::fromLatin1(kTabNames[tab])), parts.page);
        parts.present->setObjectName(QString::fromLatin1(name) + QStringLiteral("Present"));
        form->addRow(parts.present);
    }
    for (Field f : fields) {
        QWidget* edit;
        if (f == fdLyrics) {
            edit = new QPlainTextEdit(parts.page);
        } else if (f == fdGenre && (tab == tbID3v1 || tab == tbID3v2)) {
            auto* box = new QComboBox(parts.page);
            box->setEditable(true);
            // The blank first entry gives an empty genre something to match in SetText.
            box->addItem(QString());
            for (int g = 0; g < tags::kGenreCount; ++g) box->addItem(ToQ(tags::GenreName(g)));
            edit = box;
        } else {
            edit = new QLineEdit(parts.page);
        }
        // The + 2 skips the "lb" of the key, so the title on the first tab is named "ID3v1" +
        // "Title" + "Edit", that is "ID3v1TitleEdit".
        edit->setObjectName(QString::fromLatin1(name) + QString::fromLatin1(kFields[f].key + 2) +
                            QStringLiteral("Edit"));
        auto* label = new QLabel(ToQ(FieldCaption(f)), parts.page);
        label->setBuddy(edit);
        form->addRow(label, edit);
        parts.edits[f] = edit;
        parts.labels[f] = label;
        // The signal fires only when the box changes, so LoadFile also sets the enabled state
        // itself: unticking a box that is already clear would leave new edits enabled.
        if (parts.present) connect(parts.present, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    }
    auto* buttons = new QHBoxLayout;
    parts.remove = new QPushButton(QStringLiteral("Удалить тег"), parts.page);
    parts.remove->setObjectName(QString::fromLatin1(name) + QStringLiteral("RemoveBtn"));
    connect(parts.remove, &QPushButton::clicked, this, [this, tab] { RemoveTag(tab); });
    buttons->addWidget(parts.remove);
    if (tab == tbID3v1 || tab == tbID3v2) {
        parts.copy = new QPushButton(
            tab == tbID3v1 ? QStringLiteral("Копировать из ID3v2") : QStringLiteral("Копировать из ID3v1"),
            parts.page);
        parts.copy->setObjectName(QString::fromLatin1(name) + QStringLiteral("CopyBtn"));
        connect(parts.copy, &QPushButton::clicked, this,
                [this, tab] { tab == tbID3v1 ? CopyFromID3v2() : CopyFromID3v1(); });
        buttons->addWidget(parts.copy);
    }
    buttons->addStretch(1);
    form->addRow(buttons);
}

void TTagPage::Retranslate()
{
    for (TabParts& parts : tabs_) {
        // Only captions are replaced, so text typed but not saved survives a change of language.
        for (auto& [field, label] : parts.labels) label->setText(ToQ(FieldCaption(field)));
        parts.remove->setText(ToQ(LangMessage(106, u"Удалить тег")));
    }
    SaveBtn->setText(ToQ(LangMessage(69, u"Сохранить")));
}

// Gives the text of a field whatever widget holds it, and an empty string if the tab lacks that
// field. The last cast relies on BuildTab making just three kinds of edit; a fourth kind needs its
// own branch here and in SetText.
QString TTagPage::Text(Tab tab, Field field) const
{
    const auto it = tabs_[tab].edits.find(field);
    if (it == tabs_[tab].edits.end()) return {};
    if (auto* e = qobject_cast<QLineEdit*>(it->second)) return e->text();
    if (auto* b = qobject_cast<QComboBox*>(it->second)) return b->currentText();
    return static_cast<QPlainTextEdit*>(it->second)->toPlainText();
}

void TTagPage::SetText(Tab tab, Field field, const QString& text)
{
    const auto it = tabs_[tab].edits.find(field);
    if (it == tabs_[tab].edits.end()) return;
    if (auto* e = qobject_cast<QLineEdit*>(it->second)) return e->setText(text);
    if (auto* b = qobject_cast<QComboBox*>(it->second)) {
        // A genre of the list is selected; any other text shows as typed.
        const int at = b->findText(text, Qt::MatchFixedString);
        return at >= 0 ? b->setCurrentIndex(at) : b->setEditText(text);
    }
    static_cast<QPlainTextEdit*>(it->second)->setPlainText(text);
}

bool TTagPage::TabShown(Tab tab) const
{
    return shown_[tab];
}

// Returns kTabs when no tab is shown, a value LoadFile tests for before using the result as an
// index.
TTagPage::Tab TTagPage::CurrentTab() const
{
    for (int t = 0; t < kTabs; ++t)
        if (tabWidget_->currentWidget() == tabs_[size_t(t)].page) return Tab(t);
    return kTabs;
}

// Keeps shown_ and the tab widget in step; asking for the state a tab already has changes nothing.
// removeTab takes the page out without deleting it, so its edits can still be read and filled
// while hidden.
void TTagPage::ShowTab(Tab tab, bool shown)
{
    shown_[tab] = shown;
    const int at = tabWidget_->indexOf(tabs_[tab].page);
    if (shown && at < 0) {
        // In the fixed order of the tabs.
        int position = 0;
        // Counts the shown tabs that come before this one: with ID3v1 shown, ID3v2 goes in at
        // position 1; with nothing shown, FLAC goes in at 0.
        for (int t = 0; t < tab; ++t) position += shown_[size_t(t)] ? 1 : 0;
        tabWidget_->insertTab(position, tabs_[tab].page, QString::fromLatin1(kTabNames[tab]));
    } else if (!shown && at >= 0) {
        tabWidget_->removeTab(at);
    }
}

// Resets every tab, then shows and fills those that fit the extension, and finally restores the
// tab the user was on. An empty path or an unknown extension leaves no tab shown. Text on the page
// that was not saved is lost.
void TTagPage::LoadFile(const WideString& file)
{
    // Read before the loop below, which removes the tabs and with them the current one.
    const Tab keep = CurrentTab();
    file_ = file;
    fileBox_->setText(ToQ(file));
    for (int t = 0; t < kTabs; ++t) {
        ShowTab(Tab(t), false);
        indicators_[size_t(t)]->setStyleSheet(QStringLiteral("color: gray"));
        for (auto& [field, edit] : tabs_[size_t(t)].edits) SetText(Tab(t), field, {});
        if (tabs_[size_t(t)].present) tabs_[size_t(t)].present->setChecked(false);
    }
    auto found = [this](Tab t) { indicators_[t]->setStyleSheet(QStringLiteral("color: black")); };
    const std::string path = NativePath(file);
    if (!file.empty() && FileInMaskList(file, u"*.mp3;*.mp2;*.mp1;*.aac;")) {
        ShowTab(tbID3v1, true);
        ShowTab(tbID3v2, true);
        tags::TID3v1Info v1;
        const bool hasV1 = tags::ReadID3v1(path, v1);
        tabs_[tbID3v1].present->setChecked(hasV1);
        if (hasV1) found(tbID3v1);
        Show(*this, tbID3v1, v1, kId3v1Texts);
        SetText(tbID3v1, fdYear, ToQ(v1.Year));
        // A genre number past the known names shows as blank instead of indexing beyond the list.
        SetText(tbID3v1, fdGenre, ToQ(v1.Genre < tags::kGenreCount ? tags::GenreName(v1.Genre) : u""));
        SetText(tbID3v1, fdTrack, v1.Track ? QString::number(v1.Track) : QString());
        tags::TID3v2Info v2;
        const bool hasV2 = tags::ReadID3v2Info(path, v2);
        tabs_[tbID3v2].present->setChecked(hasV2);
        if (hasV2) found(tbID3v2);
        Show(*this, tbID3v2, v2, kId3v2Texts);
        // Opens on ID3v2 only if it is the one tag present; with both or neither, ID3v1 comes up.
        tabWidget_->setCurrentWidget(hasV2 && !hasV1 ? tabs_[tbID3v2].page : tabs_[tbID3v1].page);
    } else if (!file.empty() && FileInMaskList(file, u"*.ogg;")) {
        ShowTab(tbOgg, true);
        TOggVorbis ogg;
        // The result is not checked here, nor for WMA and FLAC below: the tab just shows what was
        // read. The matching Save function reads the file again and warns if that fails.
        ogg.ReadTag(path);
        if (!ogg.Comments().Items.empty()) found(tbOgg);
        Show(*this, tbOgg, ogg, kOggTexts);
    } else if (!file.empty() && FileInMaskList(file, u"*.wma;")) {
        ShowTab(tbWma, true);
        TWMAFile wma;
        wma.ReadTag(path);
        if (wma.Exists()) found(tbWma);
        Show(*this, tbWma, wma, kWmaTexts);
    } else if (!file.empty() && FileInMaskList(file, u"*.flac;")) {
        ShowTab(tbFlac, true);
        TFLACfile flac;
        flac.ReadTag(path);
        if (flac.Exists()) found(tbFlac);
        for (const auto& [field, name] : kFlacNames) SetText(tbFlac, field, ToQ(flac.Field(name)));
    }
    // A tag that is not there has its fields off until its box is ticked.
    for (TabParts& parts : tabs_)
        if (parts.present)
            for (auto& [field, edit] : parts.edits) edit->setEnabled(parts.present->isChecked());
    // Overrides the choice made for MP3 files above, so a user who goes through a list of files on
    // the ID3v2 tab stays there.
    if (keep != kTabs && shown_[keep]) tabWidget_->setCurrentWidget(tabs_[keep].page);
    bool any = false;
    for (bool s : shown_) any = any || s;
    SaveBtn->setEnabled(any);
    ReloadPictures();
}

// Always returns false, so a writer can end in "write || Warn(error)" and hand back the right
// result. An empty error is replaced by the file's path and ": not written".
bool TTagPage::Warn(const std::string& error)
{
    ShowMessage(Utf8ToWide(error.empty() ? NativePath(file_) + ": not written" : error),
                FromQ(window()->windowTitle()), MessageKind::Warning);
    return false;
}

// The page is reloaded first, so a listener to Changed finds it matching the file.
void TTagPage::AfterChange()
{
    LoadFile(file_);
    if (Changed) Changed();
}

// Returns true only when everything was written. After a failure the page is not reloaded, so the
// user's edits are still there for another try.
bool TTagPage::Save()
{
    bool ok = false;
    try {
        // ID3v1 stands for both ID3 tabs here, because LoadFile always shows the two together.
        ok = shown_[tbID3v1]  ? SaveId3()
             : shown_[tbOgg]  ? SaveOgg()
             : shown_[tbWma]  ? SaveWma()
             : shown_[tbFlac] ? SaveFlac()
                              : false;
    } catch (const std::exception& e) {
        ok = Warn(e.what());
    }
    if (ok) AfterChange();
    return ok;
}

// Writes ID3v1 first and ID3v2 second, where an unticked box means that tag is removed. A failure
// in the first part returns before ID3v2 is touched; a failure in the second leaves the ID3v1
// change in the file.
bool TTagPage::SaveId3()
{
    const std::string path = NativePath(file_);
    if (tabs_[tbID3v1].present->isChecked()) {
        tags::TID3v1Info v1;
        Take(*this, tbID3v1, v1, kId3v1Texts);
        v1.Year = FromQ(Text(tbID3v1, fdYear).left(4));
        v1.Track = NumberOf(Text(tbID3v1, fdTrack));
        v1.GenreName = FromQ(Text(tbID3v1, fdGenre));
        v1.Genre = tags::GenreIndex(v1.GenreName);
        try {
            tags::WriteID3v1(path, v1, false);
        } catch (const tags::ETagError& e) {
            return Warn(e.what());
        }
    } else {
        tags::TID3v1Info none;
        // Looks first, so a file without an ID3v1 tag is not written to just to remove one. The
        // true passed below asks for removal, as in RemoveTag.
        if (tags::ReadID3v1(path, none)) {
            try {
                tags::WriteID3v1(path, none, true);
            } catch (const tags::ETagError& e) {
                return Warn(e.what());
            }
        }
    }
    std::string error;
    if (!tabs_[tbID3v2].present->isChecked()) {
        tags::TID3v2 v2;
        return v2.RemoveTag(path) || Warn(v2.LastError());
    }
    tags::TID3v2Info v2;
    Take(*this, tbID3v2, v2, kId3v2Texts);
    // The text keeps its total while the number drops it: " 3/12 " is stored as "3/12" in
    // TrackText and as 3 in Track.
    v2.TrackText = WideTrim(v2.TrackText);
    v2.Track = NumberOf(Text(tbID3v2, fdTrack));
    return tags::WriteID3v2Info(path, v2, &error) || Warn(error);
}

bool TTagPage::SaveOgg()
{
    TOggVorbis ogg;
    const std::string path = NativePath(file_);
    // The file is read into the object again before the page's fields go over it, and nothing is
    // written if that read fails. SaveWma and SaveFlac follow the same order.
    if (!ogg.ReadTag(path)) return Warn(ogg.LastError());
    Take(*this, tbOgg, ogg, kOggTexts);
    ogg.TrackText = WideTrim(ogg.TrackText);
    // Unlike NumberOf, this has no upper limit of 255: "300/400" gives 300. Text that is not a
    // number gives 0.
    ogg.Track = Text(tbOgg, fdTrack).section(u'/', 0, 0).toInt();
    return ogg.WriteTag(path) || Warn(ogg.LastError());
}

bool TTagPage::SaveWma()
{
    TWMAFile wma;
    const std::string path = NativePath(file_);
    if (!wma.ReadTag(path)) return Warn(wma.LastError());
    Take(*this, tbWma, wma, kWmaTexts);
    return wma.WriteTag(path) || Warn(wma.LastError());
}

bool TTagPage::SaveFlac()
{
    TFLACfile flac;
    const std::string path = NativePath(file_);
    if (!flac.ReadTag(path)) return Warn(flac.LastError());
    for (const auto& [field, name] : kFlacNames) flac.SetField(name, FromQ(Text(tbFlac, field)));
    return flac.WriteTag(path) || Warn(flac.LastError());
}

// Takes the tag out of the file at once, whatever the presence box says. Success reloads the whole
// page, so unsaved text on the other ID3 tab is replaced too.
void TTagPage::RemoveTag(Tab tab)
{
    const std::string path = NativePath(file_);
    if (file_.empty() || !shown_[tab]) return;
    bool ok = false;
    try {
        switch (tab) {
            case tbID3v1: {
                tags::TID3v1Info none;
                // WriteID3v1 reports failure by throwing, so reaching the next line means it
                // worked; the other formats return a result and keep their error text.
                tags::WriteID3v1(path, none, true);
                ok = true;
                break;
            }
            case tbID3v2: {
                tags::TID3v2 v2;
                ok = v2.RemoveTag(path) || Warn(v2.LastError());
                break;
            }
            case tbOgg: {
                TOggVorbis ogg;
                ok = ogg.RemoveTag(path) || Warn(ogg.LastError());
                break;
            }
            case tbWma: {
                TWMAFile wma;
                ok = wma.RemoveTag(path) || Warn(wma.LastError());
                break;
            }
            case tbFlac: {
                TFLACfile flac;
                ok = flac.RemoveTag(path) || Warn(flac.LastError());
                break;
            }
            case kTabs:
                break;
        }
    } catch (const std::exception& e) {
        ok = Warn(e.what());
    }
    if (ok) AfterChange();
}

// Copies between the edits and not from the file, so unsaved ID3v2 text is taken along, and
// nothing is written until Save. A date such as "2004-05-01" is cut to "2004", while a track
// "3/12" is copied whole and becomes 3 when saved.
void TTagPage::CopyFromID3v2()
{
    for (Field f : {fdTitle, fdArtist, fdAlbum, fdYear, fdGenre, fdTrack, fdComment})
        SetText(tbID3v1, f, f == fdYear ? Text(tbID3v2, f).left(4) : Text(tbID3v2, f));
    // Ticking the box also enables the fields through its toggled signal, and without it Save
    // would remove the tag instead of writing it.
    tabs_[tbID3v1].present->setChecked(true);
}

void TTagPage::CopyFromID3v1()
{
    for (Field f : {fdTitle, fdArtist, fdAlbum, fdYear, fdGenre, fdTrack, fdComment})
        SetText(tbID3v2, f, Text(tbID3v1, f));
    tabs_[tbID3v2].present->setChecked(true);
}

// ---- pictures ----

void TTagPage::ReloadPictures()
{
    // Every picture gets a row, even one that cannot be decoded, which just has no icon. This
    // keeps row numbers equal to positions in the file, as ReplacePictureFile and RemovePictureAt
    // need.
    Pictures->clear();
    std::vector<tags::TPicture> pictures;
    // False for an empty path or when the pictures cannot be read, which turns all three buttons
    // off. A readable file without pictures still allows adding one.
    const bool can = !file_.empty() && tags::ReadPictures(file_, pictures);
    for (const tags::TPicture& p : pictures) {
        QImage image;
        image.loadFromData(p.Data.data(), int(p.Data.size()));
        auto* item = new QListWidgetItem(QStringLiteral("%1\n%2 KB")
                                             .arg(QString::fromStdString(p.MimeType))
                                             .arg((p.Data.size() + 1023) / 1024),
                                         Pictures);
        if (!image.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(image.scaled(96, 96, Qt::KeepAspectRatio))));
        item->setToolTip(ToQ(p.Description));
    }
    addPicture_->setEnabled(can);
    replacePicture_->setEnabled(can && !pictures.empty());
    removePicture_->setEnabled(can && !pictures.empty());
}

bool TTagPage::AddPictureFile(const WideString& image)
{
    tags::TPicture p;
    std::string error;
    // The second step runs only if the first succeeded, so error holds the message of whichever
    // one failed.
    if (!ReadImage(image, p, error) || !tags::AddPicture(file_, p, &error)) return Warn(error);
    ReloadPictures();
    return true;
}

bool TTagPage::ReplacePictureFile(int index, const WideString& image)
{
    std::vector<tags::TPicture> pictures;
    tags::TPicture p;
    std::string error;
    // The index is checked against the file as it is now, not against the list. A bad index or a
    // failed read returns false without a warning.
    if (index < 0 || !tags::ReadPictures(file_, pictures, &error) || size_t(index) >= pictures.size())
        return false;
    // The new image keeps the old one's type and description.
    if (!ReadImage(image, p, error)) return Warn(error);
    p.Type = pictures[size_t(index)].Type;
    p.Description = pictures[size_t(index)].Description;
    if (!tags::ReplacePicture(file_, size_t(index), p, &error)) return Warn(error);
    ReloadPictures();
    return true;
}

bool TTagPage::RemovePictureAt(int index)
{
    std::string error;
    // No selected row gives -1, which is passed over without a message.
    if (index < 0) return false;
    if (!tags::RemovePicture(file_, size_t(index), &error)) return Warn(error);
    ReloadPictures();
    return true;
}

}  // namespace ruvo
