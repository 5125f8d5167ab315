#pragma once
// Password hashes of document protection and of the modify password, as the Word formats store them.
#include <map>
#include <string>

namespace word::office {

using HashAttributes = std::map<std::string, std::string>;

// Attributes of a protection password in the form the .docx settings keep (cryptProviderType, cryptAlgorithmSid,
// cryptSpinCount, hash, salt …): SHA-512 over the legacy key, salted and spun. Empty for an empty password.
HashAttributes ProtectionPasswordHash(const std::string& password);

// Whether `password` matches a stored protection hash (the crypt* form with the legacy key, or the
// algorithmName/hashValue form). False for a form it does not know.
bool ProtectionPasswordMatches(const HashAttributes& stored, const std::string& password);

// The modify password as the engine keeps it: algorithm-name, salt, iteration-count, hash (SHA-512, base64).
HashAttributes ModifyPasswordInfo(const std::string& password);
// Whether `password` matches a stored modify-password info (either form of the key).
bool ModifyPasswordMatches(const HashAttributes& info, const std::string& password);

}  // namespace word::office
