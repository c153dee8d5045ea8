// The converter window ("Audio Converter/CD-Grabber"), a child of the
// utilities frame: a list of files and CD tracks, each checked one converted
// by the chosen encoder and setting into the output folder, named by a
// naming pattern, with tags from the source or from the user.
//
// Several jobs run at once (Jobs, default the physical cores), each a
// TEncodeThread with its own reader and writer; jobs whose reader or writer
// is a plug-in codec run one at a time, as other makers' codecs need not be
// re-entrant. Sources and targets are opened here, on the user-interface
// thread, so two jobs never choose the same name; a worker that ends posts
// NextJob back to this thread.
#pragma once

#include <QPointer>
#include <QStringList>
#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "ChildForms.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo/utils/CodecLayer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace ruvo {

class TEncodeThread;
class TFreeSpaceBudget;
class TRuvoIniFileW;
class TRuvoPluginManager;

// The facts of one row, owned by its item.
struct TRuvoConverterTagInfo {
    int32_t Duration = 0;  // ms
    WideString FileName;
    TRuvoCodecTags Tags;
};

class TCNVForm : public TMDIForm {
    Q_OBJECT
public:
    // Row images: waiting, being converted, done, failed.
    enum TRowState { rsWaiting = 0, rsConverting = 1, rsDone = 2, rsFailed = 3 };

    TCNVForm(const TRuvoPluginManager* manager, TRuvoIniFileW& config, QWidget* parent = nullptr);
    ~TCNVForm() override;

    // Not while converting. A name no source opens gets "Unknown" as its
    // information and module.
    void AddFile(const WideString& name, bool keepDrive = false);
    // A file, a folder (searched through) or a playlist.
    void AddPath(const WideString& path);
    // Lists the audio tracks of the drive (an index of ListCDDrives).
    void SelectCDDrive(int drive);
    void Start();
    void Stop();
    bool Converting() const { return converting_; }
    // Asks while converting; on yes stops and waits for the workers.
    bool CloseQuery() override;
    // Writes the settings into the configuration.
    void SaveSettings();

    int RowCount() const;
    TRowState RowState(int row) const;
    bool RowChecked(int row) const;
    const TRuvoConverterTagInfo& RowInfo(int row) const;
    // The outputs of the last run, in the order they were closed.
    TWideStrArr Outputs;
    // The log of the run (four lines an entry) until the report shows it.
    QStringList Log;

    // What the window would show in a box; tests take it instead.
    std::function<void(const QString& text)> WarningHook;
    std::function<bool(const QString& text)> QuestionHook;
    std::function<void(const WideString& report)> ReportHook;

    // The controls, by their component names.
    QTreeWidget* FileList = nullptr;
    QComboBox* EncoderBox = nullptr;
    QLineEdit* SettingText = nullptr;
    QPushButton* ConfigBtn = nullptr;
    QComboBox* PatternBox = nullptr;
    QComboBox* FolderBox = nullptr;
    QComboBox* DriveBox = nullptr;
    QCheckBox* Copy2Folder = nullptr;
    QCheckBox* TagSource = nullptr;
    QCheckBox* TagUser = nullptr;
    QCheckBox* CDDBBox = nullptr;
    QCheckBox* DelAfterEnc = nullptr;
    QCheckBox* ErrorsBox = nullptr;
    QComboBox* PriorityBox = nullptr;
    QLineEdit* TitleEdit = nullptr;
    QLineEdit* ArtistEdit = nullptr;
    QLineEdit* AlbumEdit = nullptr;
    QComboBox* GenreBox = nullptr;
    QLineEdit* YearEdit = nullptr;
    QPushButton* ApplyBtn = nullptr;
    QPushButton* StartBtn = nullptr;
    QPushButton* StopBtn = nullptr;
    QLabel* StatusLabel = nullptr;
    QLabel* FileLabel = nullptr;
    QLabel* PositionLabel = nullptr;
    QLabel* SizesLabel = nullptr;
    QLabel* CompressionLabel = nullptr;
    QLabel* SpeedLabel = nullptr;
    QLabel* TimeLabel = nullptr;
    QLabel* LeftLabel = nullptr;
    QProgressBar* FileProgress = nullptr;
    QProgressBar* TotalProgress = nullptr;
    int Setting = 0;  // the chosen encoder's setting
    int Jobs = 1;     // jobs at once

    void TranslateHook() override;
    // Writes the marked fields of the tag panel into the selected rows, or
    // into every row when none is selected.
    void ApplyTags();
    // The display of the running jobs (the timer calls it twice a second).
    void UpdateDisplay();
    // Checks or unchecks the selected rows (the list's menu).
    void CheckSelected(bool on);

signals:
    void Finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Dropped files, folders and playlists are added as AddPath adds them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct TJob;
    void BuildControls();
    void LoadSettings();
    void ChooseEncoder(int index);
    void ConfigureFormat();
    void NextJob();
    bool StartJob(int row);
    void EndJob(TJob& job);
    void Finish();
    void AddLog(const QString& message, const WideString& file);
    void Warn(const QString& text);
    void SetRowState(int row, TRowState state);
    void RefreshHeader();
    void ShowRowTags();
    void SetTagPanel(const TRuvoCodecTags& tags, bool grey);
    void EnableControls();
    void AddFiles();
    void RemoveSelected();
    void BrowseFolder();
    WideString OutputFolder() const;
    QTreeWidgetItem* Row(int row) const;

    const TRuvoPluginManager* manager_;
    TRuvoIniFileW& config_;
    std::vector<TEncoderObj> encoders_;
    std::atomic<bool> converting_{false};
    std::list<TJob> running_;
    // The CD database's tags of the run's CD rows, looked up before the
    // first job, once per disc, on a thread of their own.
    void LookUpDiscs();
    std::thread lookUp_;
    std::map<int, TRuvoCodecTags> cdTags_;
    std::shared_ptr<TFreeSpaceBudget> budget_;  // the run's
    bool lookingUp_ = false;
    int next_ = 0;         // the next row to look at
    int done_ = 0;         // rows ended in this run
    int total_ = 0;        // checked rows at the start
    int64_t totalMs_ = 0;  // their duration
    int64_t doneMs_ = 0;
    int64_t started_ = 0, lastUpdate_ = 0;  // ms ticks
    int64_t endedDecoded_ = 0, endedOutput_ = 0, endedInput_ = 0;
    int marks_ = 0;  // the tag panel's edited fields: 1 title, 2 artist, 4 album, 8 genre, 16 year
    bool showing_ = false;
    QTimer* timer_ = nullptr;
    std::vector<QWidget*> panels_;
    std::vector<bool> panelStates_;
};

}  // namespace ruvo
