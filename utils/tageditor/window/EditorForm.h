// "Ruvo Tag Editor / File Renamer": the utilities frame's child window over
// two file lists (the user's and the folder tree's folder), with three
// pages: every tag of one file, chosen fields written into many files, and
// renaming or moving files by a pattern of their tags with a preview, an
// undo and a report of what failed. Also scans ReplayGain.
#pragma once

#include <QPointer>
#include <functional>
#include <stop_token>

#include "ChildForms.h"
#include "ruvo/common/StringList.h"
#include "ruvo/tageditor/RenamePattern.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace ruvo {

class TRuvoShellTreeView;
class TTagPage;

class TEditorForm : public TMDIForm {
    Q_OBJECT
public:
    explicit TEditorForm(QWidget* parent = nullptr);
    ~TEditorForm() override;

    static constexpr const char16_t* kTaggable = u"*.mp3;*.mp2;*.mp1;*.ogg;*.wma;*.aac;*.flac;";

    // The frame's command "T": a file, a folder's files, a playlist's files.
    void AddEditorPath(const WideString& path);
    void AddFile(const WideString& file) { AddEditorPath(file); }
    // Shows the list the source box names, read again.
    void RefreshTable();
    void ReadTags() { RefreshTable(); }
    // How often the table was shown since the window opened.
    int Refreshes = 0;

    enum Source { srUser = 0, srFolder = 1 };
    TWideStrArr UserList, FolderList;
    // The rows' files: the selected ones, or every one when none is and all is set.
    TWideStrArr RowFiles(bool selectedOnly = true, bool allWhenNone = false) const;

    // The buttons of the file lists.
    void AddFilesClick();
    void RemoveClick();
    void ClearClick();
    void SelectAll();
    void SelectNone();
    void LoadPlaylistsClick();
    void SavePlaylistClick();
    void ShowFolder(const WideString& folder);

    // The group page and the rename page.
    void GroupSaveClick();
    void ScanReplayGainClick();
    void PreviewClick();
    void RenameClick();
    void UndoRenameClick();
    void AddPresetClick();
    void DeletePresetClick();
    // The case commands on the focused text box (a case mode).
    void ApplyCase(int mode);
    bool Running() const { return running_; }

    QComboBox* SourceBox = nullptr;
    TRuvoShellTreeView* Tree = nullptr;
    QTreeWidget* Table = nullptr;
    QTabWidget* Pages = nullptr;
    TTagPage* OnePage = nullptr;
    enum Group { grArtist, grAlbum, grYear, grComment, grGenre, kGroupFields };
    std::array<QCheckBox*, kGroupFields> GroupChecks{};
    std::array<QLineEdit*, kGroupFields> GroupEdits{};
    QPushButton* GroupSaveBtn = nullptr;
    QPushButton* ScanGainBtn = nullptr;
    QComboBox* PeakBox = nullptr;
    QComboBox* PatternBox = nullptr;
    QComboBox* CaseBox = nullptr;
    QCheckBox* MoveCheck = nullptr;
    QLineEdit* PathEdit = nullptr;
    QPushButton* AddPresetBtn = nullptr;
    QPushButton* DeletePresetBtn = nullptr;
    QPushButton* PreviewBtn = nullptr;
    QPushButton* RenameBtn = nullptr;
    QPushButton* UndoBtn = nullptr;
    QPushButton* RemoveBtn = nullptr;
    QLabel* Legend = nullptr;
    TRenamePresets Presets;

    // Where the run's failures go: the report window unless a test listens.
    std::function<void(const WideString& text)> ReportHook;
    // Called with each preview dialog before it runs (tests read and close it).
    std::function<void(QDialog& dialog)> PreviewHook;

    bool CloseQuery() override;
    void TranslateHook() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void DropPaths(const TWideStrArr& paths);

private:
    QWidget* BuildLists();
    QWidget* BuildGroupPage();
    QWidget* BuildRenamePage();
    void ReadSettings();
    void WriteSettings();
    void ShowList(const TWideStrArr& files);
    void UpdateButtons();
    void UpdatePresetButtons();
    void FillPresets(const WideString& select);
    void RowChanged();
    void RefreshRows(const TWideStrArr& files);
    void Report(const std::vector<std::string>& failures);
    WideString TargetFolder() const;
    void AddCaseMenu(QWidget* edit);

    std::array<QAction*, 4> caseActions_{};
    std::stop_source stop_;
    bool running_ = false;
    bool closeAfterRun_ = false;
    bool dropping_ = false;
    QString shell_;
};

}  // namespace ruvo
