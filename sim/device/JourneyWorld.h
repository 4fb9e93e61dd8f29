#pragma once
// The people, businesses and groups of the double's world (sim/server/world.json)
// that the journeys meet, each named once: the journeys look for them on the
// screen, pick them, pay them and read what the bank recorded with them.
// Plain constants; the world's fixture stays the one source of what they are.

namespace kesto::sim {

// The people she pays and asks most, with their mobile numbers.
inline constexpr const char* kOlaName = "Ola Hansen";
inline constexpr const char* kOlaFirstName = "Ola";
inline constexpr const char* kOlaLastName = "Hansen";
inline constexpr const char* kOlaNumber = "48123456";
inline constexpr const char* kPerName = "Per Berg";
inline constexpr const char* kPerNumber = "92345678";

// The café of the till payments: its shop's name in the lists, and the
// merchant's name with its number as the amount screen shows it.
inline constexpr const char* kCafeName = "Fjellkaffe Torggata";
inline constexpr const char* kCafeMerchantLabel = "#10001 Fjellkaffe AS";

// The hotel of the web-shop orders.
inline constexpr const char* kHotelName = "Hotell Bryggen";

// Her first group in the group list.
inline constexpr const char* kFirstGroupName = "Hyttetur Hemsedal";

}  // namespace kesto::sim
