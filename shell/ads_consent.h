#pragma once
// The policy panel: shown until the privacy policy is accepted. On later visits it hides
// itself, starts the ads service and shows the banner (once the splash has handed over).
#include <string>

#include "engine/component.h"
#include "engine/sequence.h"

namespace shell {

class AdsConsent : public eng::Component {
  public:
    static bool isFirstTime; // true when the process starts
    // The maker's site; the page is policySite + "/privacy-policy.html".
    std::string policySite;

    void created() override;
    void start() override;
    void validate() const override;

    eng::Sequence Setting();
    void StartPolicyBtnClicked();
    void VisitPolicy();
    void ShowBanner();

    std::string policyAddress() const;
};

} // namespace shell
