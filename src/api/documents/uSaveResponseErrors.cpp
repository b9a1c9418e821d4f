/*
 * Derives a member name from a snake_case JSON key.
 */
#include "api/documents/uSaveResponseErrors.h"

namespace uSaveResponseErrors {

// Prefixes "F", drops each underscore, and uppercases an ASCII lowercase letter at the start or
// after an underscore: "id_brand" gives "FIdBrand", and an empty key gives "F".
std::string nomeDoCampo(const char* pNomeJson) {
    std::string campo = "F";
    bool inicio = true;
    for (const char* c = pNomeJson; *c; ++c) {
        if (*c == '_') {
            inicio = true;
        } else {
            campo += inicio && *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
            inicio = false;
        }
    }
    return campo;
}

}   // namespace uSaveResponseErrors
