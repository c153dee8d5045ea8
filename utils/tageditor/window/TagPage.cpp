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

WideString FieldCaption(int field)
{
    const FieldText& f = kFields[field];
    return f.message ? LangMessage(f.message, f.def) : LangText(kSection, AsciiToWide(f.key) + u".c", f.def);
}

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
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    if (format == "jpeg" || format == "jpg") return "image/jpeg";
    return format.isEmpty() ? "application/octet-stream" : "image/" + format.toStdString();
}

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
    LoadFile({});
}

void TTagPage::BuildTab(Tab tab, const char* name, std::initializer_list<Field> fields)
{
    TabParts& parts = tabs_[tab];
    parts.page = new QWidget(this);
    parts.page->setObjectName(QStringLiteral("Tab") + QString::fromLatin1(name));
    auto* form = new QFormLayout(parts.page);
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
            box->addItem(QString());
            for (int g = 0; g < tags::kGenreCount; ++g) box->addItem(ToQ(tags::GenreName(g)));
            edit = box;
        } else {
            edit = new QLineEdit(parts.page);
        }
        edit->setObjectName(QString::fromLatin1(name) + QString::fromLatin1(kFields[f].key + 2) +
                            QStringLiteral("Edit"));
        auto* label = new QLabel(ToQ(FieldCaption(f)), parts.page);
        label->setBuddy(edit);
        form->addRow(label, edit);
        parts.edits[f] = edit;
        parts.labels[f] = label;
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
        for (auto& [field, label] : parts.labels) label->setText(ToQ(FieldCaption(field)));
        parts.remove->setText(ToQ(LangMessage(106, u"Удалить тег")));
    }
    SaveBtn->setText(ToQ(LangMessage(69, u"Сохранить")));
}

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

TTagPage::Tab TTagPage::CurrentTab() const
{
    for (int t = 0; t < kTabs; ++t)
        if (tabWidget_->currentWidget() == tabs_[size_t(t)].page) return Tab(t);
    return kTabs;
}

void TTagPage::ShowTab(Tab tab, bool shown)
{
    shown_[tab] = shown;
    const int at = tabWidget_->indexOf(tabs_[tab].page);
    if (shown && at < 0) {
        // In the fixed order of the tabs.
        int position = 0;
        for (int t = 0; t < tab; ++t) position += shown_[size_t(t)] ? 1 : 0;
        tabWidget_->insertTab(position, tabs_[tab].page, QString::fromLatin1(kTabNames[tab]));
    } else if (!shown && at >= 0) {
        tabWidget_->removeTab(at);
    }
}

void TTagPage::LoadFile(const WideString& file)
{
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
        const std::pair<Field, WideString> v1Fields[] = {
            {fdTitle, v1.Title},
            {fdArtist, v1.Artist},
            {fdAlbum, v1.Album},
            {fdYear, v1.Year},
            {fdGenre, v1.Genre < tags::kGenreCount ? tags::GenreName(v1.Genre) : u""},
            {fdComment, v1.Comment},
            {fdLyrics, v1.Lyrics},
            {fdTrack, v1.Track ? AsciiToWide(std::to_string(v1.Track)) : u""}};
        for (const auto& [f, v] : v1Fields) SetText(tbID3v1, f, ToQ(v));
        tags::TID3v2Info v2;
        const bool hasV2 = tags::ReadID3v2Info(path, v2);
        tabs_[tbID3v2].present->setChecked(hasV2);
        if (hasV2) found(tbID3v2);
        const std::pair<Field, WideString> v2Fields[] = {{fdTitle, v2.Title},     {fdArtist, v2.Artist},
                                                         {fdAlbum, v2.Album},     {fdTrack, v2.TrackText},
                                                         {fdYear, v2.Year},       {fdGenre, v2.GenreName},
                                                         {fdComment, v2.Comment}, {fdComposer, v2.Composer},
                                                         {fdEncoder, v2.Encoder}, {fdLink, v2.Link}};
        for (const auto& [f, v] : v2Fields) SetText(tbID3v2, f, ToQ(v));
        tabWidget_->setCurrentWidget(hasV2 && !hasV1 ? tabs_[tbID3v2].page : tabs_[tbID3v1].page);
    } else if (!file.empty() && FileInMaskList(file, u"*.ogg;")) {
        ShowTab(tbOgg, true);
        TOggVorbis ogg;
        ogg.ReadTag(path);
        if (!ogg.Comments().Items.empty()) found(tbOgg);
        const std::pair<Field, WideString> f[] = {
            {fdTitle, ogg.Title},     {fdArtist, ogg.Artist}, {fdAlbum, ogg.Album},    {fdYear, ogg.Date},
            {fdComment, ogg.Comment}, {fdGenre, ogg.Genre},   {fdTrack, ogg.TrackText}};
        for (const auto& [field, v] : f) SetText(tbOgg, field, ToQ(v));
    } else if (!file.empty() && FileInMaskList(file, u"*.wma;")) {
        ShowTab(tbWma, true);
        TWMAFile wma;
        wma.ReadTag(path);
        if (wma.Exists()) found(tbWma);
        const std::pair<Field, WideString> f[] = {
            {fdTitle, wma.Title},   {fdArtist, wma.Artist}, {fdAlbum, wma.Album}, {fdGenre, wma.Genre},
            {fdTrack, wma.Track},   {fdLink, wma.Link},     {fdYear, wma.Year},   {fdComment, wma.Comment},
            {fdRating, wma.Rating}, {fdLyrics, wma.Lyrics}};
        for (const auto& [field, v] : f) SetText(tbWma, field, ToQ(v));
    } else if (!file.empty() && FileInMaskList(file, u"*.flac;")) {
        ShowTab(tbFlac, true);
        TFLACfile flac;
        flac.ReadTag(path);
        if (flac.Exists()) found(tbFlac);
        const std::pair<Field, const char*> f[] = {
            {fdTitle, "TITLE"},       {fdArtist, "ARTIST"},     {fdAlbum, "ALBUM"},     {fdLink, "URL"},
            {fdYear, "DATE"},         {fdTrack, "TRACKNUMBER"}, {fdComment, "COMMENT"}, {fdGenre, "GENRE"},
            {fdComposer, "COMPOSER"}, {fdLyrics, "LYRICS"}};
        for (const auto& [field, name] : f) SetText(tbFlac, field, ToQ(flac.Field(name)));
    }
    if (keep != kTabs && shown_[keep]) tabWidget_->setCurrentWidget(tabs_[keep].page);
    bool any = false;
    for (bool s : shown_) any = any || s;
    SaveBtn->setEnabled(any);
    ReloadPictures();
}

bool TTagPage::Warn(const std::string& error)
{
    ShowMessage(Utf8ToWide(error.empty() ? NativePath(file_) + ": not written" : error),
                FromQ(window()->windowTitle()), MessageKind::Warning);
    return false;
}

void TTagPage::AfterChange()
{
    LoadFile(file_);
    if (Changed) Changed();
}

bool TTagPage::Save()
{
    bool ok = false;
    try {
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

bool TTagPage::SaveId3()
{
    const std::string path = NativePath(file_);
    if (tabs_[tbID3v1].present->isChecked()) {
        tags::TID3v1Info v1;
        v1.Title = FromQ(Text(tbID3v1, fdTitle));
        v1.Artist = FromQ(Text(tbID3v1, fdArtist));
        v1.Album = FromQ(Text(tbID3v1, fdAlbum));
        v1.Year = FromQ(Text(tbID3v1, fdYear).left(4));
        v1.Track = NumberOf(Text(tbID3v1, fdTrack));
        v1.GenreName = FromQ(Text(tbID3v1, fdGenre));
        v1.Genre = tags::GenreIndex(v1.GenreName);
        v1.Comment = FromQ(Text(tbID3v1, fdComment));
        v1.Lyrics = FromQ(Text(tbID3v1, fdLyrics));
        try {
            tags::WriteID3v1(path, v1, false);
        } catch (const tags::ETagError& e) {
            return Warn(e.what());
        }
    } else {
        tags::TID3v1Info none;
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
    v2.Title = FromQ(Text(tbID3v2, fdTitle));
    v2.Artist = FromQ(Text(tbID3v2, fdArtist));
    v2.Album = FromQ(Text(tbID3v2, fdAlbum));
    v2.Year = FromQ(Text(tbID3v2, fdYear));
    v2.TrackText = FromQ(Text(tbID3v2, fdTrack).trimmed());
    v2.Track = NumberOf(Text(tbID3v2, fdTrack));
    v2.GenreName = FromQ(Text(tbID3v2, fdGenre));
    v2.Comment = FromQ(Text(tbID3v2, fdComment));
    v2.Composer = FromQ(Text(tbID3v2, fdComposer));
    v2.Encoder = FromQ(Text(tbID3v2, fdEncoder));
    v2.Link = FromQ(Text(tbID3v2, fdLink));
    return tags::WriteID3v2Info(path, v2, &error) || Warn(error);
}

bool TTagPage::SaveOgg()
{
    TOggVorbis ogg;
    const std::string path = NativePath(file_);
    if (!ogg.ReadTag(path)) return Warn(ogg.LastError());
    ogg.Title = FromQ(Text(tbOgg, fdTitle));
    ogg.Artist = FromQ(Text(tbOgg, fdArtist));
    ogg.Album = FromQ(Text(tbOgg, fdAlbum));
    ogg.Date = FromQ(Text(tbOgg, fdYear));
    ogg.Comment = FromQ(Text(tbOgg, fdComment));
    ogg.Genre = FromQ(Text(tbOgg, fdGenre));
    ogg.TrackText = FromQ(Text(tbOgg, fdTrack).trimmed());
    ogg.Track = Text(tbOgg, fdTrack).section(u'/', 0, 0).toInt();
    return ogg.WriteTag(path) || Warn(ogg.LastError());
}

bool TTagPage::SaveWma()
{
    TWMAFile wma;
    const std::string path = NativePath(file_);
    if (!wma.ReadTag(path)) return Warn(wma.LastError());
    wma.Title = FromQ(Text(tbWma, fdTitle));
    wma.Artist = FromQ(Text(tbWma, fdArtist));
    wma.Album = FromQ(Text(tbWma, fdAlbum));
    wma.Genre = FromQ(Text(tbWma, fdGenre));
    wma.Track = FromQ(Text(tbWma, fdTrack));
    wma.Link = FromQ(Text(tbWma, fdLink));
    wma.Year = FromQ(Text(tbWma, fdYear));
    wma.Comment = FromQ(Text(tbWma, fdComment));
    wma.Rating = FromQ(Text(tbWma, fdRating));
    wma.Lyrics = FromQ(Text(tbWma, fdLyrics));
    return wma.WriteTag(path) || Warn(wma.LastError());
}

bool TTagPage::SaveFlac()
{
    TFLACfile flac;
    const std::string path = NativePath(file_);
    if (!flac.ReadTag(path)) return Warn(flac.LastError());
    const std::pair<Field, const char*> f[] = {
        {fdTitle, "TITLE"},       {fdArtist, "ARTIST"},     {fdAlbum, "ALBUM"},     {fdLink, "URL"},
        {fdYear, "DATE"},         {fdTrack, "TRACKNUMBER"}, {fdComment, "COMMENT"}, {fdGenre, "GENRE"},
        {fdComposer, "COMPOSER"}, {fdLyrics, "LYRICS"}};
    for (const auto& [field, name] : f) flac.SetField(name, FromQ(Text(tbFlac, field)));
    return flac.WriteTag(path) || Warn(flac.LastError());
}

void TTagPage::RemoveTag(Tab tab)
{
    const std::string path = NativePath(file_);
    if (file_.empty() || !shown_[tab]) return;
    bool ok = false;
    try {
        switch (tab) {
            case tbID3v1: {
                tags::TID3v1Info none;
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

void TTagPage::CopyFromID3v2()
{
    for (Field f : {fdTitle, fdArtist, fdAlbum, fdYear, fdGenre, fdTrack, fdComment})
        SetText(tbID3v1, f, f == fdYear ? Text(tbID3v2, f).left(4) : Text(tbID3v2, f));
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
    Pictures->clear();
    std::vector<tags::TPicture> pictures;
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
    if (!ReadImage(image, p, error) || !tags::AddPicture(file_, p, &error)) return Warn(error);
    ReloadPictures();
    return true;
}

bool TTagPage::ReplacePictureFile(int index, const WideString& image)
{
    std::vector<tags::TPicture> pictures;
    tags::TPicture p;
    std::string error;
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
    if (index < 0) return false;
    if (!tags::RemovePicture(file_, size_t(index), &error)) return Warn(error);
    ReloadPictures();
    return true;
}

}  // namespace ruvo
