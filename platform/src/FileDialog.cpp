#include "ruvo/platform/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ruvo/common/Unicode.h"
#include "ruvo/platform/QtText.h"

namespace ruvo {

QStringList TRuvoFileDialogW::NameFilters(const WideString& filter)
{
    QStringList result;
    const QStringList parts = ToQ(filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks;
        for (const QString& mask : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString m = mask.trimmed();
            if (m.isEmpty()) continue;
            masks.append(m == QStringLiteral("*.*") ? QStringLiteral("*") : m);
        }
        if (masks.isEmpty()) continue;
        const QString description = parts[i].trimmed().isEmpty() ? masks.join(QLatin1Char(' ')) : parts[i];
        // A description that shows its masks already ("Playlists (*.plc)")
        // is the name filter as it stands; Qt takes the masks from it.
        const QString shown = QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
        result.append(description.trimmed().endsWith(shown.trimmed()) ? description.trimmed()
                                                                      : description + shown);
    }
    return result;
}

void TRuvoFileDialogW::Configure(QFileDialog& dialog) const
{
    dialog.setAcceptMode(SaveDialog ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog accepts a typed new name unless the file must exist;
    // several names can only be picked from existing files.
    if (!SaveDialog && Has(ofAllowMultiSelect))
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (!SaveDialog && Has(ofFileMustExist))
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    QFileDialog::Options options;
    if (!Has(ofOverwritePrompt)) options |= QFileDialog::DontConfirmOverwrite;
    if (Has(ofNoDereferenceLinks)) options |= QFileDialog::DontResolveSymlinks;
    if (Has(ofOldStyleDialog)) options |= QFileDialog::DontUseNativeDialog;
    dialog.setOptions(options);
    if (Has(ofForceShowHidden)) dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (!Title.empty()) dialog.setWindowTitle(ToQ(Title));
    const QStringList filters = NameFilters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[FilterIndex - 1]);
    }
    if (!InitialDir.empty()) dialog.setDirectory(ToQ(InitialDir));
    if (!FileName.empty()) dialog.selectFile(ToQ(FileName));
    const QString ext = QFileInfo(ToQ(FileName)).suffix();
    if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
}

void TRuvoFileDialogW::TakeResult(const QStringList& selected, int filterIndex)
{
    // The extension the dialog started with is the default one; a choice
    // with another extension is reported through the option.
    const QString defaultExt = QFileInfo(ToQ(FileName)).suffix();
    Files.Clear();
    for (const QString& name : selected)
        Files.Add(FromQ(QDir::cleanPath(QFileInfo(name).absoluteFilePath())));
    if (Files.Count() > 0) FileName = Files.Strings(0);
    const QString chosenExt = QFileInfo(ToQ(FileName)).suffix();
    if (!defaultExt.isEmpty() && chosenExt.compare(defaultExt, Qt::CaseInsensitive) != 0)
        Options |= Bit(ofExtensionDifferent);
    else
        Options &= ~Bit(ofExtensionDifferent);
    // QFileDialog has no read-only box.
    Options &= ~Bit(ofReadOnly);
    if (filterIndex >= 0) FilterIndex = filterIndex + 1;
}

bool TRuvoFileDialogW::Execute(QWidget* parent)
{
    if (running_) return false;
    running_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running_};
    Files.Clear();
    QFileDialog dialog(parent);
    Configure(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList filters = dialog.nameFilters();
    TakeResult(dialog.selectedFiles(), static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return Files.Count() > 0;
}

}  // namespace ruvo
