// "Ruvo Equalizer settings": the presets of the preset library. Choosing a
// name loads it at once; Apply keeps it, Close brings back the curve the
// dialog started with, Delete removes the preset from the library.
#pragma once

#include <QDialog>

#include "ruvo/platform/Form.h"
#include "ruvo/player/dialogs/DialogParts.h"
#include "ruvo/playback/EqPresets.h"

class QListWidget;

namespace ruvo {

class TEqualizerWindow;

class TEqPresetsDialog : public TDialogForm {
public:
    explicit TEqPresetsDialog(TEqualizerWindow& eq);
    QListWidget* List() const { return list_; }
    void DeleteSelected();

protected:
    void TranslateHook() override;

private:
    void Fill();
    TEqualizerWindow& eq_;
    QListWidget* list_;
    playback::TEqBands bands_, user_;
    WideString preset_;
};

void InstallEqPresetsDialog(TEqualizerWindow& eq);

}  // namespace ruvo
