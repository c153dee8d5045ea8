// The main window laid out from a skin: border bars, the main panel with its
// buttons, switches, sliders, displays and labels, the playlist area with its
// tab strip, frame pieces and scroll bar, and the window's shape. Every piece
// is a control of the skins library, bound by its binding functions; this
// class only places them and connects them to the window's commands.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <memory>

#include "ruvo/common/WideString.h"
#include "ruvo/skins/Binding.h"

class QWidget;

namespace ruvo::skins {
class TRSKNFile;
class TSkinDigits;
class TSkinRunningText;
class TSkinScrollBar;
class TSkinSlider;
class TSkinSwitch;
class TSkinTabStrip;
class TSkinLabel;
class TSkinStatus;
}  // namespace ruvo::skins

namespace ruvo {

class TRuvo_Classic;

class TSkinLayout : public QObject {
public:
    // Builds the skinned controls on the window from a loaded skin.
    TSkinLayout(TRuvo_Classic& window, std::unique_ptr<skins::TRSKNFile> skin);
    ~TSkinLayout() override;

    // Loads a skin package; the built-in default for an empty name or one
    // that does not load. Null when not even that loads.
    static std::unique_ptr<skins::TRSKNFile> Load(const WideString& file);

    const skins::TMainLayout& Layout() const { return layout_; }
    skins::TRSKNFile& Skin() { return *skin_; }
    // The window's height for a wanted height (minimum, maximum, the
    // playlist part shown or hidden).
    int Height(int wanted) const;
    void SetPlaylistShown(bool shown);
    bool PlaylistShown() const { return playlistShown_; }
    // Places everything for the window's current height and shapes it.
    void Arrange();
    QRegion Shape() const { return shape_; }

    // Display updates from the window.
    void SetTime(const QString& text);
    void SetTitle(const QString& text);
    void SetPosition(int percent, bool enabled);
    void SetVolume(int volume);
    void SetTabs(const QStringList& names, int current);
    void SetLabels(const QString& size, const QString& length, const QString& count);
    // The playing track's labels (iGenre, iArtist, iAlbum, iTitle).
    void SetTrack(const QString& genre, const QString& artist, const QString& album, const QString& title);
    void SetSwitches(bool repeat, bool shuffle, bool mute, bool eq);
    void SetStatus(int mode);
    // The sleep timer's countdown, shown while one is set: in the skin's
    // "SleepLabel" where it places one, else at the right end of the info bar.
    void SetSleep(const QString& text, bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    TRuvo_Classic& window_;
    std::unique_ptr<skins::TRSKNFile> skin_;
    skins::TMainLayout layout_;
    bool playlistShown_ = true;
    QRegion shape_;
    QPointer<QWidget> left_, right_, main_, top_, bottom_, frame_;
    skins::TSkinTabStrip* tabs_ = nullptr;
    skins::TSkinScrollBar* scroll_ = nullptr;
    skins::TSkinDigits* time_ = nullptr;
    skins::TSkinRunningText* info_ = nullptr;
    skins::TSkinSlider* seek_ = nullptr;
    skins::TSkinSlider* volume_ = nullptr;
    skins::TSkinSwitch *repeat_ = nullptr, *shuffle_ = nullptr, *mute_ = nullptr, *eq_ = nullptr,
                       *pls_ = nullptr;
    skins::TSkinLabel *size_ = nullptr, *length_ = nullptr, *count_ = nullptr;
    skins::TSkinLabel *genre_ = nullptr, *artist_ = nullptr, *album_ = nullptr, *trackTitle_ = nullptr;
    skins::TSkinStatus* status_ = nullptr;
    skins::TSkinLabel* sleep_ = nullptr;
    bool sleepPlaced_ = false;  // by the skin
    QRect infoBounds_;
    QPoint dragFrom_;
    bool dragging_ = false;
    bool syncing_ = false;
};

}  // namespace ruvo
