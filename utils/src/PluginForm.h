// The utilities program's plug-in window: on the left the files of the
// plug-ins folder that are not loaded (all, input or encoder plug-ins), on
// the right the loaded ones with their name and file, filtered the same way;
// loading and unloading, and whether every plug-in loads at start.
#pragma once

#include <QDialog>
#include <vector>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/WideString.h"
#include "ruvo/platform/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace ruvo {

class TRuvoPluginManager;

// What the lists show. Filter 0: all plug-ins the utilities program loads,
// 1: input plug-ins, 2: encoders (codec libraries).
struct TPluginRow {
    WideString Name;    // the plug-in's own name
    WideString Module;  // its file
    int Kind = 0;       // 1 input, 2 encoder
    WideString Texts[4];
    bool Own = false;  // the program's built-ins
};
std::vector<WideString> UnloadedPlugins(const TRuvoPluginManager& manager, int filter);
std::vector<TPluginRow> LoadedPlugins(const TRuvoPluginManager& manager, int filter, bool hideOwn);

class TUtilsPluginForm : public TRuvoFormOf<QDialog> {
    Q_OBJECT
public:
    // unloadable: false while a child window holds encoders of the registry,
    // whose libraries must then stay.
    TUtilsPluginForm(TRuvoPluginManager& manager, TRuvoIniFileW& config, bool unloadable,
                     QWidget* parent = nullptr);

    void LoadSelected();
    void LoadAll();
    void UnloadSelected();
    void UnloadAll();
    void Refill();

    QComboBox* FilesBox = nullptr;
    QListWidget* FileList = nullptr;
    QComboBox* LoadedBox = nullptr;
    QTreeWidget* LoadedList = nullptr;
    QPushButton* UnloadBtn = nullptr;
    QPushButton* UnloadAllBtn = nullptr;
    QCheckBox* LoadAllBox = nullptr;  // loadallplg
    QCheckBox* HideOwnBox = nullptr;  // notshowstd

protected:
    void done(int result) override;

private:
    void ShowRow();
    TRuvoPluginManager& manager_;
    TRuvoIniFileW& config_;
    const bool unloadable_;
    std::vector<TPluginRow> rows_;
    QLabel* texts_[4] = {};
    QCheckBox* kindInput_ = nullptr;
    QCheckBox* kindEncoder_ = nullptr;
};

}  // namespace ruvo
