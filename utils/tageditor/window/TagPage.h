// The tag editor's first page: every tag of one file in its own tab (ID3v1
// and ID3v2 for MPEG audio, Ogg Vorbis comments, WMA attributes, FLAC
// comments), the format indicators, save, remove and copy, and the file's
// pictures. Writes go through each format's lossless writer: what the user
// did not change keeps its bytes.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <map>

#include "ruvo/common/WideString.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ruvo {

class TTagPage : public QWidget {
    Q_OBJECT
public:
    enum Tab { tbID3v1, tbID3v2, tbOgg, tbWma, tbFlac, kTabs };
    enum Field {
        fdTitle,
        fdArtist,
        fdAlbum,
        fdYear,
        fdTrack,
        fdGenre,
        fdComment,
        fdComposer,
        fdEncoder,
        fdLink,
        fdRating,
        fdLyrics,
    };

    explicit TTagPage(QWidget* parent = nullptr);

    // Shows the file's tags; an empty name clears the page.
    void LoadFile(const WideString& file);
    const WideString& File() const { return file_; }
    // Writes the first shown tab among ID3 (both tags), Ogg, WMA and FLAC;
    // false after showing the writer's own reason.
    bool Save();
    void RemoveTag(Tab tab);
    void CopyFromID3v2();  // into the ID3v1 fields
    void CopyFromID3v1();  // into the ID3v2 fields

    // The pictures pane.
    bool AddPictureFile(const WideString& image);
    bool ReplacePictureFile(int index, const WideString& image);
    bool RemovePictureAt(int index);
    QListWidget* Pictures = nullptr;

    bool TabShown(Tab tab) const;
    Tab CurrentTab() const;
    QString Text(Tab tab, Field field) const;
    void SetText(Tab tab, Field field, const QString& text);
    QCheckBox* Present(Tab tab) const { return tabs_[tab].present; }
    QLabel* Indicator(Tab tab) const { return indicators_[tab]; }
    QPushButton* SaveBtn = nullptr;

    void Retranslate();
    // After a save or a removal that changed the file.
    std::function<void()> Changed;

private:
    struct TabParts {
        QWidget* page = nullptr;
        QCheckBox* present = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* copy = nullptr;
        std::map<Field, QWidget*> edits;
        std::map<Field, QLabel*> labels;
    };
    void BuildTab(Tab tab, const char* name, std::initializer_list<Field> fields);
    void ShowTab(Tab tab, bool shown);
    void ReloadPictures();
    bool Warn(const std::string& error);
    bool SaveId3();
    bool SaveOgg();
    bool SaveWma();
    bool SaveFlac();
    void AfterChange();

    WideString file_;
    QLineEdit* fileBox_ = nullptr;
    QTabWidget* tabWidget_ = nullptr;
    std::array<QLabel*, kTabs> indicators_{};
    std::array<TabParts, kTabs> tabs_{};
    std::array<bool, kTabs> shown_{};
    QPushButton* addPicture_ = nullptr;
    QPushButton* replacePicture_ = nullptr;
    QPushButton* removePicture_ = nullptr;
};

}  // namespace ruvo
