#pragma once
// Passwords of users are stored as a salted PBKDF2-HMAC-SHA256 hash:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
#include <QString>

namespace PasswordHash {

enum class Check {
    Wrong,          // the typed password does not match
    Ok,             // matches a stored hash
    OkNeedsRehash   // matches a value in the older encoded form: store a new hash now
};

constexpr int DefaultIterations = 120000;

// A new hash of the password with a fresh random salt.
QString make(const QString& password, int iterations = DefaultIterations);

// Compares the typed password with the stored value in constant time. A stored value in the
// older encoded form (EncodeText of the password) gives OkNeedsRehash when it matches.
Check check(const QString& typed, const QString& stored);

// True when the stored value is one of our hashes (and not an older encoded value).
bool isHash(const QString& stored);

// A stored value of the hash form that no password matches: the account stays closed until
// a password is set. Used in place of a stored value that no password could ever open.
QString closed();

} // namespace PasswordHash
