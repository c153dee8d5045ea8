/*
 * Reads folders from disk into a tree that fills as it is opened, and shows it in a view that can
 * select by path. Model indexes hold a pointer to their node, and FullPath rebuilds a path by
 * walking up the parents. A level is read once, by List, when the view fetches it or FindPath
 * passes through; until then Probe only answers whether an expander is needed. The view keeps its
 * current path in step through the selection model's signal.
 */
#include "FolderTree.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <algorithm>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

// Network and user-space file systems: asking them whether a folder has
// sub-folders may take long or hang, so the answer is "yes" untested, as for
// network drives.
bool SlowFileSystem(const QString& path)
{
    struct statfs fs {};
    if (statfs(QFile::encodeName(path).constData(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x65735546:  // FUSE (sshfs, gvfs, rclone...)
        case 0x01021997:  // 9P
        case 0x5346414F:  // AFS
        case 0x73757245:  // CODA
            return true;
        default:
            return false;
    }
}

bool IsFolder(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The sub-folders of a folder (links to folders too), "." and ".." and
// dot-folders left out; with firstOnly, stops at the first. Unreadable
// folders have none.
QStringList SubFolders(const QString& folder, bool firstOnly)
{
    QStringList names;
    // The root gives "/" and "/data" gives "/data/", so an entry name can be appended directly.
    const QByteArray base = QFile::encodeName(folder == "/" ? QString() : folder) + '/';
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        // Some file systems do not fill in d_type, and a link reports itself rather than its
        // target, so both cases need a stat, which follows links.
        const bool folderEntry = e->d_type == DT_DIR || ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) &&
                                                         IsFolder(base + e->d_name));
        if (!folderEntry) continue;
        names << QFile::decodeName(e->d_name);
        if (firstOnly) break;
    }
    ::closedir(dir);
    return names;
}

// Name order ignoring case, and a fixed order of names that differ only in
// case.
bool NameLess(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// The length test leaves "/" itself alone; "/music//" becomes "/music".
QString Trimmed(QString path)
{
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    return path;
}

}  // namespace

// One folder of the tree, owned through unique_ptr by its parent's list or by roots_. Its address
// therefore stays the same when the list grows, and model indexes depend on that.
struct TRuvoFolderModel::Node {
    QString name;  // the folder's name; a root holds its whole path
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    // Set once the sub-folders have been read, or at once for a node made without a folder on
    // disk, so List does not read a node twice.
    bool listed = false;
    bool isNew = false;
    mutable int probed = -1;  // has sub-folders: -1 not asked yet, 0 no, 1 yes
    // Position in the owning list, needed by IndexOf; AddChild renumbers it after an insertion.
    int row = 0;
};

// Roots are trimmed before the comparison, so "/music/" and "/music" count as one and the first
// keeps its place. Missing folders are skipped.
TRuvoFolderModel::TRuvoFolderModel(const QStringList& roots, QObject* parent) : QAbstractItemModel(parent)
{
    for (const QString& r : roots.isEmpty() ? DefaultRoots() : roots) {
        const QString path = Trimmed(r);
        if (path.isEmpty() || !QFileInfo(path).isDir()) continue;
        if (std::any_of(roots_.begin(), roots_.end(), [&](const auto& n) { return n->name == path; }))
            continue;
        auto node = std::make_unique<Node>();
        node->name = path;
        node->row = static_cast<int>(roots_.size());
        roots_.push_back(std::move(node));
    }
}

// Defined here because destroying the unique_ptr members needs the complete Node.
TRuvoFolderModel::~TRuvoFolderModel() = default;

QStringList TRuvoFolderModel::DefaultRoots()
{
    QStringList roots;
    roots << Trimmed(QString::fromStdString(WideToUtf8(HomeFolder())));
    roots << Trimmed(QString::fromStdString(WideToUtf8(MyMusicFolder())));
    // Removable media are mounted below these by the desktop's automounter.
    const QString user = QString::fromLocal8Bit(qgetenv("USER"));
    for (const QString& base : {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user})
        for (const QString& name : SubFolders(base, false)) roots << base + '/' + name;
    roots << QStringLiteral("/");
    return roots;
}

TRuvoFolderModel::Node* TRuvoFolderModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex TRuvoFolderModel::IndexOf(Node* node) const
{
    return node ? createIndex(node->row, 0, node) : QModelIndex();
}

QModelIndex TRuvoFolderModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0) return {};
    const Node* p = NodeOf(parent);
    const auto& list = p ? p->children : roots_;
    if (static_cast<size_t>(row) >= list.size()) return {};
    return createIndex(row, 0, list[static_cast<size_t>(row)].get());
}

QModelIndex TRuvoFolderModel::parent(const QModelIndex& child) const
{
    const Node* n = NodeOf(child);
    return n ? IndexOf(n->parent) : QModelIndex();
}

int TRuvoFolderModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0) return 0;
    const Node* p = NodeOf(parent);
    return static_cast<int>(p ? p->children.size() : roots_.size());
}

// Collects names from the node up to its root, whose name is already a path. "/data" and "music"
// give "/data/music"; under the root "/" no second slash is added, so "data" gives "/data".
QString TRuvoFolderModel::FullPath(const QModelIndex& index) const
{
    QStringList parts;
    for (const Node* n = NodeOf(index); n; n = n->parent) parts.prepend(n->name);
    if (parts.isEmpty()) return {};
    QString path = parts.takeFirst();
    for (const QString& p : parts) path += (path.endsWith('/') ? "" : "/") + p;
    return path;
}

// Asks the disk at most once per node and keeps the answer, since a view asks for the expander
// repeatedly. A slow file system gets 1 without being read; List later puts the true answer in.
bool TRuvoFolderModel::Probe(Node* node) const
{
    if (node->probed < 0) {
        const QString path = FullPath(IndexOf(node));
        node->probed = SlowFileSystem(path) || !SubFolders(path, true).isEmpty() ? 1 : 0;
    }
    return node->probed == 1;
}

bool TRuvoFolderModel::hasChildren(const QModelIndex& parent) const
{
    // Once listed, the real children decide; before that Probe does, reading only as far as the
    // first sub-folder.
    Node* n = NodeOf(parent);
    if (!n) return !roots_.empty();
    if (n->listed) return !n->children.empty();
    if (n->isNew) return false;
    return Probe(n);
}

bool TRuvoFolderModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* n = NodeOf(parent);
    return n && !n->listed;
}

// Expects the parent to have been listed, so that its children are sorted by NameLess; the binary
// search relies on it. A new node counts as listed, which keeps List from reading a folder that is
// not on disk.
TRuvoFolderModel::Node* TRuvoFolderModel::AddChild(Node* parent, const QString& name, bool isNew)
{
    // Kept in name order.
    auto& list = parent->children;
    auto at = std::lower_bound(list.begin(), list.end(), name,
                               [](const auto& n, const QString& v) { return NameLess(n->name, v); });
    const int row = static_cast<int>(at - list.begin());
    beginInsertRows(IndexOf(parent), row, row);
    auto node = std::make_unique<Node>();
    node->name = name;
    node->parent = parent;
    node->isNew = isNew;
    node->listed = isNew;
    Node* made = node.get();
    list.insert(at, std::move(node));
    // Rows from the new node on are renumbered: "b" put between "a" and "c" gets row 1, and "c"
    // goes from 1 to 2. This has to be done before endInsertRows, after which views ask for
    // indexes again.
    for (size_t i = static_cast<size_t>(row); i < list.size(); ++i) list[i]->row = static_cast<int>(i);
    endInsertRows();
    return made;
}

void TRuvoFolderModel::List(Node* node)
{
    if (node->listed) return;
    // Set before the insertion is announced, so a view that reacts to it gets the real children
    // and does not fetch or probe again.
    node->listed = true;
    QStringList names = SubFolders(FullPath(IndexOf(node)), false);
    std::sort(names.begin(), names.end(), NameLess);
    const QModelIndex at = IndexOf(node);
    if (!names.isEmpty()) {
        beginInsertRows(at, 0, static_cast<int>(names.size()) - 1);
        for (const QString& name : names) {
            auto child = std::make_unique<Node>();
            child->name = name;
            child->parent = node;
            child->row = static_cast<int>(node->children.size());
            node->children.push_back(std::move(child));
        }
        endInsertRows();
    }
    node->probed = names.isEmpty() ? 0 : 1;
    // The expander goes when nothing was found.
    emit dataChanged(at, at);
}

void TRuvoFolderModel::fetchMore(const QModelIndex& parent)
{
    if (Node* n = NodeOf(parent)) {
        if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
        List(n);
        if (qApp) QApplication::restoreOverrideCursor();
    }
}

bool TRuvoFolderModel::Listed(const QModelIndex& index) const
{
    const Node* n = NodeOf(index);
    return n && n->listed;
}

bool TRuvoFolderModel::IsNew(const QModelIndex& index) const
{
    const Node* n = NodeOf(index);
    return n && n->isNew;
}

QVariant TRuvoFolderModel::data(const QModelIndex& index, int role) const
{
    const Node* n = NodeOf(index);
    if (!n) return {};
    const QString path = FullPath(index);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (n->parent) return n->name;
        if (path == "/") return QStringLiteral("/");
        return QDir(path).dirName();
    }
    if (role == Qt::ToolTipRole) return path;
    if (role == Qt::DecorationRole) {
        QString theme = "folder";
        if (!n->parent) {
            // The first match wins, so a music folder that is also the home folder gets the home
            // icon.
            if (path == QDir::homePath())
                theme = "user-home";
            else if (path == "/")
                theme = "drive-harddisk";
            else if (path.startsWith("/media/") || path.startsWith("/run/media/"))
                theme = "drive-removable-media";
            else if (path == Trimmed(QString::fromStdString(WideToUtf8(MyMusicFolder()))))
                theme = "folder-music";
        }
        return QIcon::fromTheme(theme, qApp ? qApp->style()->standardIcon(QStyle::SP_DirIcon) : QIcon());
    }
    return {};
}

QModelIndex TRuvoFolderModel::FindPath(const QString& given, bool create)
{
    const QString path = QDir::cleanPath(given);
    if (!path.startsWith('/')) return {};
    // The deepest root that holds the path.
    Node* root = nullptr;
    for (const auto& r : roots_) {
        const QString& p = r->name;
        // The added slash keeps the root "/data" from holding "/database".
        const bool holds = path == p || p == "/" || path.startsWith(p + '/');
        if (holds && (!root || p.size() > root->name.size())) root = r.get();
    }
    if (!root) return {};
    // With the roots "/", "/data" and "/data/music", the path "/data/music/live" takes the last
    // one and leaves "/live", whose empty first part is skipped below.
    const QString rest = root->name == "/" ? path.mid(1) : path.mid(root->name.size());
    Node* node = root;
    for (const QString& part : rest.split('/', Qt::SkipEmptyParts)) {
        // Needed before looking for the part and before AddChild; does nothing for a level already
        // read or for a new node.
        List(node);
        Node* found = nullptr;
        for (const auto& c : node->children)
            if (c->name == part) found = c.get();
        for (const auto& c : node->children)
            if (!found && c->name.compare(part, Qt::CaseInsensitive) == 0) found = c.get();
        if (!found) {
            // A dot-folder is shown once a path goes through it.
            const QString base = FullPath(IndexOf(node));
            const QString full = (base == "/" ? base : base + '/') + part;
            // SubFolders leaves dot-folders out, so the disk is asked here. With create, a missing
            // part becomes a new node and the parts below it become new ones too; nothing is made
            // on disk.
            if (part.startsWith('.') && part != "." && part != ".." && IsFolder(QFile::encodeName(full)))
                found = AddChild(node, part, false);
            else if (create)
                found = AddChild(node, part, true);
            else
                return {};
        }
        node = found;
    }
    return IndexOf(node);
}

// ---- the view ----

TRuvoShellTreeView::TRuvoShellTreeView(QWidget* parent, const QStringList& roots)
    : QTreeView(parent), model_(new TRuvoFolderModel(roots, this))
{
    setModel(model_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMinimumSize(121, 97);
    setAccessibleName(QStringLiteral("Folders"));
    // Connected after setModel, which gives the view a new selection model. The path is stored
    // before Changed goes out, so a receiver can already read Path().
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        path_ = model_->FullPath(current);
        emit Changed();
    });
}

bool TRuvoShellTreeView::SelectPath(const QString& path, bool create)
{
    const QModelIndex found = model_->FindPath(path, create);
    if (!found.isValid()) {
        // Dropping the current index also empties Path(), through the handler connected in the
        // constructor.
        clearSelection();
        setCurrentIndex({});
        return false;
    }
    for (QModelIndex p = found.parent(); p.isValid(); p = p.parent()) expand(p);
    setCurrentIndex(found);
    scrollTo(found);
    return true;
}

}  // namespace ruvo
