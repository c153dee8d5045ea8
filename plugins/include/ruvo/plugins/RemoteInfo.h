// What other programs reach of a running player without a plug-in: the
// remote window's messages (answered over the remote socket, which the
// player's window layer listens on) and the shared block with the playing
// track's information (ruvo_addon.h describes both).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "ruvo/plugins/AddonControl.h"

namespace ruvo {

// "/RuvoRemoteInfo-<uid>" of this user (RUVO_REMOTE_BLOCK, a name of the
// form "/NAME", stands in for it where several players run at once: tests).
std::string RemoteBlockName();

// The player's side of the block: made at start, filled on event 5, removed
// at exit.
class TRuvoRemoteBlock {
public:
    // Creates the block (O_CREAT | O_EXCL, mode 0600) after removing one left
    // by a copy of ours that died; false with error set when the name belongs
    // to another user or cannot be made.
    explicit TRuvoRemoteBlock(TRuvoClassicCTRL& control, std::string name = RemoteBlockName());
    ~TRuvoRemoteBlock();
    TRuvoRemoteBlock(const TRuvoRemoteBlock&) = delete;
    TRuvoRemoteBlock& operator=(const TRuvoRemoteBlock&) = delete;

    bool Ok() const { return memory_ != nullptr; }
    const std::string& Error() const { return error_; }
    // Writes a record so that no reader sees half of it.
    void Write(const TRuvoFileInfoRecord& record);
    // The current track's information, as event 5 writes it.
    void Update();

private:
    TRuvoClassicCTRL& control_;
    std::string name_;
    std::string error_;
    unsigned char* memory_ = nullptr;
    dev_t device_ = 0;  // the block made here, removed at exit only if still under the name
    ino_t inode_ = 0;
};

// Copies the block's record; retries while the player writes. False (error
// set) when there is no block of this user.
bool ReadRemoteBlock(TRuvoFileInfoRecord& record, std::string* error = nullptr,
                     const std::string& name = RemoteBlockName());

// The remote window's procedure: message 1141 by wParam, WM_CLOSE; 0 for
// other messages.
int32_t RemoteMessage(TRuvoClassicCTRL& control, uint32_t message, int64_t wParam, int64_t lParam);
// RUVO_REMOTE_PLAYLISTS' text: "name\tcount\tduration ms\n" per playlist.
std::string RemotePlaylists(TRuvoClassicCTRL& control);

}  // namespace ruvo
