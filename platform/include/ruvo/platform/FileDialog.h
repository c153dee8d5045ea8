// The UTF-16 open/save file dialog component over QFileDialog, with the
// interface the windows use: set the fields, call Execute, read the choice.
#pragma once

#include <QStringList>
#include <cstdint>

#include "ruvo/common/StringList.h"
#include "ruvo/common/WideString.h"

class QFileDialog;
class QWidget;

namespace ruvo {

class TRuvoFileDialogW {
public:
    // The standard open-dialog options; Options holds them as bits
    // (1u << option). Those without a meaning in QFileDialog are kept and
    // ignored.
    enum TOpenOption : uint32_t {
        ofReadOnly,
        ofOverwritePrompt,
        ofHideReadOnly,
        ofNoChangeDir,
        ofShowHelp,
        ofNoValidate,
        ofAllowMultiSelect,
        ofExtensionDifferent,
        ofPathMustExist,
        ofFileMustExist,
        ofCreatePrompt,
        ofShareAware,
        ofNoReadOnlyReturn,
        ofNoTestFileCreate,
        ofNoNetworkButton,
        ofNoLongNames,
        ofOldStyleDialog,
        ofNoDereferenceLinks,
        ofEnableIncludeNotify,
        ofEnableSizing,
        ofDontAddToRecent,
        ofForceShowHidden,
    };
    static constexpr uint32_t Bit(TOpenOption o) { return 1u << o; }
    bool Has(TOpenOption o) const { return (Options & Bit(o)) != 0; }

    // Runs the dialog; true when the user confirmed, and then FileName, Files
    // (full names, the first is FileName), FilterIndex and the
    // extension-different option hold the choice. False at once while a call
    // is already running.
    bool Execute(QWidget* parent = nullptr);

    bool SaveDialog = false;
    uint32_t Options = Bit(ofHideReadOnly) | Bit(ofEnableSizing);
    // Pairs of description and masks: "Audio files|*.mp3;*.ogg|All files|*.*".
    WideString Filter;
    int32_t FilterIndex = 1;  // 1-based, as the filter pairs are counted
    WideString InitialDir;
    WideString Title;
    WideString FileName;
    TRuvoStringListW Files;

    // The filter as QFileDialog name filters: "Audio files (*.mp3 *.ogg)".
    // "*.*" (every file) becomes "*"; a pair without masks is dropped.
    static QStringList NameFilters(const WideString& filter);
    // Sets up a dialog from the fields (what Execute shows).
    void Configure(QFileDialog& dialog) const;
    // Takes the choice of a confirmed dialog into the fields.
    void TakeResult(const QStringList& selected, int filterIndex);

private:
    bool running_ = false;
};

}  // namespace ruvo
