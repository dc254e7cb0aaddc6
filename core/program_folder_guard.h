#pragma once
// The program folder and its install subfolder run code for every user (the host starts the link
// application from there) and for administrators (the editor). Before anything is written into either,
// it must be a folder no standard user can change: a new one gets the protected access list, an existing
// one that others could change is protected when it holds only what the programs put there, and refused
// otherwise.
#include <string>

#include "core/install_context.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace movra {

// The folder is not safe to write into and was left as it was. The message names the folder and why,
// in Dutch, for the user.
class UnsafeFolderError : public IoError {
    using IoError::IoError;
};

enum class OwnFolder { program, install };

// The folder itself, without a trailing separator.
std::u16string own_folder_path(const InstallContext& context, OwnFolder which);

enum class FolderStep { create, leave, protect };

// A standard user can put files in the folder, remove them, or change who may: through the owner or an
// entry that allows it (entries passed on to what the folder holds count too).
bool others_can_change(const FolderAccess& access);

// What securing the folder takes, decided without writing anything. Throws UnsafeFolderError when the
// folder must be refused: a junction or symbolic link, an access list or contents that cannot be read,
// or a folder others can change that holds anything the programs did not put there.
FolderStep check_own_folder(const Platform& platform, const InstallContext& context, OwnFolder which);

// Checks the folder, then creates it protected, protects it, or leaves it. Throws UnsafeFolderError as
// above or when the protected list cannot be set, and IoError when the folder cannot be created.
void secure_own_folder(Platform& platform, const InstallContext& context, OwnFolder which);

}  // namespace movra
