// The "Sound Recorder" child window: the device, input and format boxes, the
// input volume and noise gate sliders, the encoder with its settings, the
// output folder and file name, start / pause / stop, two level meters with
// their histories and the status area. The recording itself is the
// recorder engine's; this window reads its counters and levels on timers.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "ChildForms.h"
#include "LevelDisplay.h"
#include "ruvo/utils/Recorder.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace ruvo {

class TRuvoPluginManager;

class TRecForm : public TMDIForm {
    Q_OBJECT
public:
    // manager: the codec host's registry, whose encoders are listed.
    explicit TRecForm(const TRuvoPluginManager* manager, QWidget* parent = nullptr);
    ~TRecForm() override;

    // Asks (message 31) while recording; on OK stops first.
    bool CloseQuery() override;
    void TranslateHook() override;

    // The toolbar buttons.
    void StartClick();
    void PauseClick();
    void StopClick();
    void SelectDevice(int index);
    void SelectInput(int index);
    void ConfigureFormat();
    void GenerateName();

    // What the status area shows; the level display's models.
    const TRecorder& Recorder() const { return recorder_; }
    TRecorder& Recorder() { return recorder_; }
    const TLevelMeter& Meter(int side) const { return *meters_[side]; }
    const TLevelHistoryBox& History(int side) const { return *histories_[side]; }
    const std::vector<TRecordDevice>& Devices() const { return devices_; }
    QString StatusText(int line) const;
    const WideString& Folder() const { return folder_; }

    QComboBox* DeviceBox = nullptr;
    QComboBox* InputBox = nullptr;
    QComboBox* FormatBox = nullptr;
    QComboBox* EncoderBox = nullptr;
    QSlider* VolumeBar = nullptr;
    QSlider* FilterBar = nullptr;
    QLineEdit* FormatEdit = nullptr;
    QLineEdit* NameEdit = nullptr;
    QPushButton* StartBtn = nullptr;
    QPushButton* PauseBtn = nullptr;
    QPushButton* StopBtn = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Build();
    void ReadSettings();
    void WriteSettings();
    void SelectEncoder(int index);
    void SetFolder(const WideString& folder);
    void UpdateControls();
    void ShowLevels();
    void ShowStatus();
    void Finished(TRecorder::TEnd end);
    void ClearStatus();

    TRecorder recorder_;
    std::vector<TRecordDevice> devices_;
    std::vector<TRecordFormat> formats_;
    std::vector<TEncoderObj> encoders_;
    int32_t setting_ = 0;
    int device_ = -1;  // initialised with the audio library
    WideString folder_;
    int64_t startMs_ = 0;
    std::array<TLevelMeter*, 2> meters_{};
    std::array<TLevelHistoryBox*, 2> histories_{};
    std::array<QLabel*, 8> status_{};
    QLabel* bigStatus_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    QPushButton* configBtn_ = nullptr;
    QPushButton* dirBtn_ = nullptr;
    QPushButton* nameBtn_ = nullptr;
    QTimer* levelTimer_ = nullptr;
    QTimer* statusTimer_ = nullptr;
};

}  // namespace ruvo
