// "Ruvo Classic Plugin Control": the files of the plug-ins folder not yet
// loaded on the left, the loaded plug-ins on the right. On close CheckBox8
// becomes LoadAllplg and CheckBox7 notshowstd.
#pragma once

#include <QDialog>
#include <vector>

#include "ruvo/platform/Form.h"
#include "ruvo/player/dialogs/DialogParts.h"
#include "ruvo/plugins/PluginLists.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace ruvo {

class TRuvo_Classic;
class TRuvoPluginManager;

// The address Button5 opens: `System`/`PluginSite`; the button is hidden
// while it is empty.
inline constexpr const char16_t* kPluginSiteKey = u"PluginSite";

class TPluginCtrl : public TDialogForm {
public:
    TPluginCtrl(TRuvo_Classic& window, TRuvoPluginManager& plugins);

    void Refill();
    // Loads the names of the left list (selected ones, or all).
    void LoadNames(bool all);
    // Unloads the rows (the current one, or all listed). Playback stops
    // first when the playing channel may decode through one of them.
    void UnloadRows(bool all);

    QListWidget* Unloaded() const { return unloaded_; }
    QTreeWidget* Loaded() const { return loaded_; }
    QComboBox* UnloadedKind() const { return playerBox_; }
    QComboBox* LoadedKind() const { return kindBox_; }
    QCheckBox* LoadAll() const { return loadAll_; }
    QCheckBox* HideOwn() const { return hideOwn_; }
    QPushButton* Site() const { return site_; }

protected:
    void done(int result) override;

private:
    void ShowRow();
    TRuvo_Classic& window_;
    TRuvoPluginManager& plugins_;
    TRuvoUnloadedLists lists_;
    std::vector<TPluginInfo> rows_;
    QComboBox* playerBox_;
    QListWidget* unloaded_;
    QComboBox* kindBox_;
    QTreeWidget* loaded_;
    QCheckBox* loadAll_;
    QCheckBox* hideOwn_;
    QCheckBox* kinds_[5];
    QLabel* texts_[4];
    QPushButton* configure_;
    QPushButton* unload_;
    QPushButton* site_;
};

void InstallPluginDialog(TRuvo_Classic& window);

}  // namespace ruvo
