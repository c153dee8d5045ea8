// The folder tree of the tag editor: a few roots (the home folder, the music
// folder, mounted media and "/"), sub-folders listed when a node is first
// opened, and a folder selected by its path at once. Our own model, because
// QFileSystemModel loads on a thread of its own (no synchronous select by
// path) and cannot drop the expander of an empty folder.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QStringList>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

namespace ruvo {

class TRuvoFolderModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // roots: the folders to show at the top; empty gives the defaults.
    explicit TRuvoFolderModel(const QStringList& roots = {}, QObject* parent = nullptr);
    ~TRuvoFolderModel() override;

    // The default roots: home, the XDG music folder, the mount points of
    // removable media, "/" (those that exist, each once).
    static QStringList DefaultRoots();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The folder of a node, without a trailing "/" (except for "/").
    QString FullPath(const QModelIndex& index) const;
    // True once the node's folder has been listed.
    bool Listed(const QModelIndex& index) const;
    // True for a node made for a path part that does not exist.
    bool IsNew(const QModelIndex& index) const;
    // The node of a path: from the deepest root that holds it, part by part
    // (runs of "/" count once), each part matched exactly, else ignoring
    // case, listing each level on the way. With create, a missing part is
    // added as a new node; without, it gives an invalid index. A dot-folder
    // on the path is shown from then on.
    QModelIndex FindPath(const QString& path, bool create = false);

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(Node* node) const;
    void List(Node* node);
    Node* AddChild(Node* parent, const QString& name, bool isNew);
    bool Probe(Node* node) const;

    std::vector<std::unique_ptr<Node>> roots_;
};

// The tree view over the model: Path is the selected folder (empty when
// none); Changed comes with every change of the selection.
class TRuvoShellTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TRuvoShellTreeView(QWidget* parent = nullptr, const QStringList& roots = {});

    TRuvoFolderModel& Model() { return *model_; }
    QString Path() const { return path_; }
    // Selects the folder and opens its ancestors; false (nothing selected)
    // when a part of it is not there.
    bool SelectPath(const QString& path, bool create = false);

signals:
    void Changed();

private:
    TRuvoFolderModel* model_;
    QString path_;
};

}  // namespace ruvo
