#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

// What the autoplayer knows of the game at one look: only what the screen shows a person
// (where things stand, the numbers on labels, the wallet, who queues, which buttons are up).
// Positions are world metres on the floor; button centres are screen pixels, bottom-left
// origin.
struct SeenWorld {
  struct Pad {
    glm::vec3 at{0};
    int remaining = 0;  // the number on its price label
    std::string station;
    int shop = 0;
  };
  struct Bed {
    glm::vec3 at{0};
    std::string good;
    int ripe = 0, slots = 0;
    bool watered = false;  // grows only when its pump waters its tap
    bool honey = false;
    int shop = 0;
  };
  struct Shelf {  // a vitrine, a machine's input, or the export machine's cart
    glm::vec3 at{0};
    std::string good;
    int count = 0, capacity = 0;
    bool machine = false, exporter = false;
    int shop = 0;
  };
  struct Output {  // a machine's products waiting to be taken
    glm::vec3 at{0};
    std::string good;
    int count = 0;
    int shop = 0;
  };
  struct Pump {
    glm::vec3 at{0};
    std::string good;  // what its beds grow
    bool automated = false;
    bool thirsty = false;  // one of its taps has beds that are not in bloom
    float fill = 0;
    int shop = 0;
  };
  struct Desk {
    glm::vec3 at{0}, collector{0};
    int queue = 0, pile = 0;
    bool wrapper = false, staffed = false;
    int shop = 0;
  };
  struct Button {
    glm::vec2 centre{0};
    std::string name, label;  // the object's name and the texts on it, joined
    std::string row;          // the name shown on the row the button sits in, if any
  };

  double time = 0;
  bool ready = false;  // the main scene is up with its character
  glm::vec3 me{0};
  int shop = 0;  // the shop the character stands in (registry order)
  int wallet = 0;
  int carried = 0, capacity = 0;
  std::string carriedGood;  // the good on top of the stack
  std::vector<std::pair<std::string, int>> carriedGoods;
  std::vector<Pad> pads;
  std::vector<Bed> beds;
  std::vector<Shelf> shelves;
  std::vector<Output> outputs;
  std::vector<Pump> pumps;
  std::vector<Desk> desks;
  std::vector<glm::vec3> money;                  // loose notes on the floor, not yet flying
  std::vector<std::pair<glm::vec3, int>> trash;  // bins, with their shop
  std::vector<glm::vec3> shopTeleports;          // where each shop's visitors arrive
  std::vector<std::string> shopNames;
  bool managerWaiting = false;
  glm::vec3 manager{0};
  int managerShop = 0;
  bool boostRunning = false;
  bool staffHint = false;  // the staff button's pointing finger is up
  std::string openWindow;  // the panel that holds the screen, empty when none
  std::vector<Button> buttons;
  glm::vec2 touchCentre{0};
  float stickReach = 0;  // pixels of drag for a full deflection
};
