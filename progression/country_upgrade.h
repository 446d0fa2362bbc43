#pragma once
// The Evolution screen: the honor figures, the strip of the fifteen countries with their prices,
// the instructor, and the one way to the end of a run: the rise button opens the contract once
// the honor received reaches twice the current honor. Everything else is display and help.
#include <array>
#include <string>

#include "engine/clipping_node.h"
#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"
#include "ui/popup.h"

class CountryUpgrade : public PopupBase {
 public:
  static constexpr int kCountries = 15;
  static constexpr int kContractZ = 100;
  static constexpr int kCountryHelpActionTag = 100;
  static constexpr float kBubbleSeconds = 4.0f;

  static CountryUpgrade* create();
  static stage::Scene* createScene();
  ~CountryUpgrade() override;
  bool init() override;

  void CreatePlayArea();
  void CreateCouQuestionPopup();
  void CreateCharQuestionPopup();

  using TouchType = stage::ui::Widget::TouchEventType;
  void CountryQuestionPressed(stage::Object* sender, TouchType type);
  void ShowCounPopup();
  void HideCounPopup();
  void ShowCharPopup();
  void HideCharPopup();
  void ShowChar_inst();
  void HideChar_inst();
  void RandomAni();
  void TouchMethod(float t) { Touch_Method(t); }

  // Whether the rise button opens the contract now.
  static bool MayRise();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;

  stage::Layer* PageLayer = nullptr;
  stage::Sprite* BigFrame = nullptr;
  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* CountryStrip = nullptr;
  stage::ui::ScrollView* CountryList = nullptr;
  stage::Sprite* ProgressBack = nullptr;
  stage::ProgressTimer* ProgressBar = nullptr;
  std::array<std::string, kCountries> CountryNames;
  std::array<stage::Sprite*, kCountries> CountryTiles{};
  std::array<stage::Label*, kCountries> CountryPrices{};
  stage::ui::Button* CountryHelpButton = nullptr;
  stage::Label* CurrentHonorNumber = nullptr;
  stage::Label* CurrentHonorUnit = nullptr;
  stage::Label* TotalBonusNumber = nullptr;
  stage::Label* TotalBonusUnit = nullptr;
  stage::Label* ReceivedHonorLabel = nullptr;
  stage::Sprite* RiseButton = nullptr;
  stage::ClippingNode* InstructorClip = nullptr;
  stage::SkeletonNode* Instructor = nullptr;
  std::array<std::string, 5> InstructorAnimations;
  stage::Sprite* CharHelpButton = nullptr;
  stage::Sprite* InstructorBubble = nullptr;
  stage::Label* BubbleText = nullptr;
  stage::Sprite* CountryHelpDimmer = nullptr;
  stage::Sprite* CountryHelpBubble = nullptr;
  stage::Sprite* CharHelpDimmer = nullptr;
  stage::Sprite* CharHelpBubble = nullptr;
  bool HelpOpen = false;

 private:
  void Rise();
  void HideHelp();
};
