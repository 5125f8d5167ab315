// The contract tests of the automation interface, on the real engine.
#include "word/contract/contract_fixture.h"
#include "word/office/office_application.h"

namespace word_contract {

std::shared_ptr<word::Application> MakeApplication(const std::string& backend) {
    if (backend != "office") return nullptr;
    return word::office::OfficeApplication::Create();
}

INSTANTIATE_TEST_SUITE_P(Office, WordContract, ::testing::Values("office"));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WordContract);

}  // namespace word_contract
