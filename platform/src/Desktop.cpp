#include "ruvo/platform/Desktop.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/StringList.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/DesktopLink.h"
#include "ruvo/platform/QtText.h"

namespace fs = std::filesystem;

namespace ruvo {

namespace {

std::vector<WideString> ListLines(const WideString& files)
{
    std::vector<WideString> lines, names;
    SplitLines(files, lines);
    for (WideString& line : lines)
        if (!line.empty()) names.push_back(std::move(line));
    return names;
}

fs::path ToPath(WideStringView name)
{
    return fs::path(WideToUtf8(name));
}

void ClipboardFailed()
{
    ShowMessage(u"Can't copy data to clipboard!", FromQ(QGuiApplication::applicationDisplayName()),
                MessageKind::Warning);
}

QClipboard* Clipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

}  // namespace

bool CopyFilesShell(const WideString& files, const WideString& destination)
{
    const fs::path target = ToPath(destination);
    std::error_code ec;
    fs::create_directories(target, ec);
    if (!fs::is_directory(target, ec)) return false;
    bool ok = true;
    for (const WideString& name : ListLines(files)) {
        const fs::path source = ToPath(name);
        const fs::path to = target / source.filename();
        if (source.filename().empty() || fs::equivalent(source, to, ec)) {
            ok = false;  // no name, or a copy onto itself
            continue;
        }
        fs::copy(source, to,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                     fs::copy_options::copy_symlinks,
                 ec);
        if (ec) ok = false;
    }
    return ok;
}

bool RecycleFile(const WideString& fileName)
{
    if (fileName.empty()) return false;
    return QFile::moveToTrash(ToQ(fileName));
}

bool FilesToClipboard(const WideString& files)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard) {
        ClipboardFailed();
        return false;
    }
    QList<QUrl> urls;
    QStringList names;
    QByteArray gnome("copy");
    for (const WideString& name : ListLines(files)) {
        const QUrl url = QUrl::fromLocalFile(ToQ(name));
        urls.append(url);
        names.append(ToQ(name));
        gnome += '\n' + url.toEncoded();
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setText(names.join(QLatin1Char('\n')));
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
    clipboard->setMimeData(data);
    const QMimeData* now = clipboard->mimeData();
    if (!now || now->urls() != urls) {
        ClipboardFailed();
        return false;
    }
    return true;
}

bool TextToClipboard(const WideString& text)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard) {
        ClipboardFailed();
        return false;
    }
    clipboard->setText(ToQ(text));
    if (clipboard->text() != ToQ(text)) {
        ClipboardFailed();
        return false;
    }
    return true;
}

WideString ResolveShortcut(const WideString& fileName)
{
    const fs::path link = ToPath(fileName);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(link, ec);
    if (ec) return {};
    if (fs::is_symlink(status)) {
        fs::path target = fs::read_symlink(link, ec);
        if (ec) return {};
        if (target.is_relative()) target = fs::absolute(link, ec).parent_path() / target;
        return Utf8ToWide(target.lexically_normal().string());
    }
    if (!fs::is_regular_file(status)) return {};
    // Link files are small; anything large is not one.
    if (fs::file_size(link, ec) > 64 * 1024 || ec) return {};
    std::ifstream in(link, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Utf8ToWide(DesktopLinkTarget(text));
}

}  // namespace ruvo
