// The settings dialogs of the built-in encoders: each shows the parts of one
// packed setting, gives the setting its controls show, and can make it the
// encoder's stored default. The program hands ConfigureBuiltInEncoder to
// SetEncoderConfigure.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;

namespace ruvo {

class TEncoderDialog : public QDialog {
    Q_OBJECT
public:
    TEncoderDialog(QWidget* parent, std::string encoderName, const QString& caption);
    // The setting the controls show (the one given while they are not whole).
    int32_t Result() const;
    QCheckBox* DefaultBox = nullptr;

    // Built by MakeEncoderDialog.
    std::function<int32_t()> Pack;
    std::function<bool()> Complete = [] { return true; };
    int32_t Given = 0;
    const std::string EncoderName;
    void AddDefaultBox(const QString& text);
    // The default box follows the controls: checked only while they show
    // the stored default.
    void ControlsChanged();
    void accept() override;
};

// Null for an encoder without a dialog of its own.
std::unique_ptr<TEncoderDialog> MakeEncoderDialog(QWidget* parent, const std::string& encoderName,
                                                  int32_t setting);
// Runs the dialog; the setting unchanged when it is cancelled or there is none.
int32_t ConfigureBuiltInEncoder(QWidget* parent, const std::string& encoderName, int32_t setting);

}  // namespace ruvo
