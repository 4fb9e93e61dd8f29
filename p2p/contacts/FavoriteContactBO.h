#pragma once
// One person of the address book as the older class-level reader
// (ContactConstant) keeps it: the names, one mobile number without the
// country code, the picture's bytes and whether the customer marked the
// person a favourite. A plain record, owned by whoever holds the list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

struct FavoriteContactBO {
    std::string strName;
    std::string strfirstName;
    std::string strLastName;
    std::string strMobleNumber;
    std::optional<std::vector<uint8_t>> dataPhoto;
    bool isFavorite = false;
};

}  // namespace kesto
