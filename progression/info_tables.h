#pragma once
// The info popup's fixed data: the floors' names and adjectives of the milestone lists, the gaps
// between the landmark box's small floor icons, the countries with their blurbs, and the rows of
// the profile page.
#include <array>

#include "engine/base.h"

namespace info_tables {

struct FloorRow {
  const char* name;       // the card's and the list's title
  const char* adjective;  // the list item's title: "<adjective> <k + 1>"
  float iconGap;          // from this floor's small icon to the next one's centre
};
constexpr std::array<FloorRow, 10> kFloorTable = {{
    {"CUP CAKE", "Sweet", 26},
    {"BROWNIE", "Rich", 23},
    {"COOKIES", "Fresh", 21},
    {"ICE CREAM", "Tasty", 21},
    {"CHOCO CUP CAKE", "Chocolaty", 23},
    {"MACARON", "Delicious", 23},
    {"DONUT", "Frosting", 23},
    {"WAFFLE", "Crispy", 23},
    {"PAN CAKE", "Yummy", 26},
    {"CAKE", "Baked", 23},
}};

// Levels per milestone; a list shows the first 100 of them.
constexpr int kLevelsPerMilestone = 50;

struct CountryRow {
  const char* name;
  const char* blurb;
};
constexpr std::array<CountryRow, 15> kCountryTable = {{
    {"USA", "Hollywood must be hungry. Let's give them a mouthwatering taste of desserts."},
    {"India", "Indian culture is awesome as their food. Let's bring awesome desserts there."},
    {"Australia", "Australians seem more willing to run with a new idea or business model."},
    {"Brazil", "Brazil is a wonderful country to live and sell tasty desserts to the people."},
    {"Chile", "In Chile, you can find the driest place on earth. So let's give them DESSERT."},
    {"China", "We know that Chinese food is world famous. Now it's time to taste them dessert."},
    {"Egypt", "Egypt is famous for ancient art. Time to spread the dessert art."},
    {"France", "France is known for its amazing taste in fashion and tasty desserts."},
    {"Italy", "Italian cuisine is worldwide famous and Italian people loves your desserts."},
    {"Japan", "The love and respect that goes into dessert preparation in Japan are awesome."},
    {"Malaysia", "Let's bring some awesome dessert for the coastal tourists around there."},
    {"Russia", "Russia is the largest country in the world. Let's set this factory here."},
    {"Thailand", "Here, you will get plenty of fresh tropical fruits for dessert making."},
    {"UAE", "First world famous thing in UAE is Burj Khalifa and next will be your dessert."},
    {"UK", "Some royal desserts will be perfect for the royal country, UK."},
}};

// Where the cards wait and show.
const stage::Vec2 kCentreSpot(314, 288), kRightSpot(1140, 288), kLeftSpot(-500, 288);
// Icons per row of the strip; its scroll moves one row's step per card past the first row.
constexpr int kIconsPerRow = 8;
constexpr float kScrollPercentPerIcon = 14.28f;

enum class ProfileValue { Coins, Diamonds, Achievements, Contracts, Profit, CurrentHonor, Badges, ReceivedHonor, GameTime };
struct ProfileRow {
  const char* box;
  float x, y;
  const char* caption;
  ProfileValue value;
  bool everySecond;  // refreshed by the one-second check
};
constexpr std::array<ProfileRow, 9> kProfileRows = {{
    {"MCP_Pro_BigBOX.png", 320, 705, "Available Coins", ProfileValue::Coins, true},
    {"MCP_Pro_BigBOX.png", 320, 633, "Total Diamonds", ProfileValue::Diamonds, false},
    {"MCP_Pro_BigBOX.png", 320, 561, "Achievements Completed", ProfileValue::Achievements, false},
    {"MCP_Pro_BigBOX.png", 320, 489, "Agreement Signes", ProfileValue::Contracts, false},
    {"MCP_Pro_BigBOX.png", 320, 417, "Profit Of This Agreement", ProfileValue::Profit, false},
    {"MCP_Pro_SmallBOX.png", 182.5f, 345, "Total Honor Points", ProfileValue::CurrentHonor, false},
    {"MCP_Pro_SmallBOX.png", 182.5f, 273, "Total Super Card", ProfileValue::Badges, false},
    {"MCP_Pro_SmallBOX.png", 462, 345, "Received Honor Points", ProfileValue::ReceivedHonor, true},
    {"MCP_Pro_SmallBOX.png", 462, 273, "Total Game Time", ProfileValue::GameTime, true},
}};

}  // namespace info_tables
