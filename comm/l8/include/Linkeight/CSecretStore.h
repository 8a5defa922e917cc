// Stored secrets of the current user (the modem module password, the SIM PIN): never kept
// in the clear. A secret is sealed with the user's own key (XSalsa20-Poly1305 through
// libsodium's secretbox) and stored as text; the key lives in a file that only the user can
// read, made on first use. Values in the earlier stored form (each byte rotated right by one
// bit) are still read, and the caller is told so that it can store them again sealed.
#pragma once

#include <win/WinTypes.h>

#include <string>

namespace secretstore
{

// The key file: $ZEL_SECRET_KEY if set, else user.key in the registry folder of the user
// ($ZEL_REGISTRY_DIR, or ~/.config/zelkor).
std::string KeyFilePath();

// The stored form of `clear`; the empty secret is stored as the empty string.
// E_ACCESSDENIED when the key file cannot be made or is open to others.
HRESULT Protect(const std::string& clear, std::string* stored);

// The secret of a stored value. *wasLegacy is set when the value was in the earlier form.
HRESULT Unprotect(const std::string& stored, std::string* clear, bool* wasLegacy);

// Wipes a secret held in memory.
void Wipe(std::string& secret);

} // namespace secretstore
