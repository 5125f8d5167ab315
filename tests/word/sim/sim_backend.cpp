// Runs the contract tests on the in-memory engine.
#include "word/contract/contract_fixture.h"
#include "word/sim/engine.h"

namespace word_contract {

std::shared_ptr<word::Application> MakeApplication(const std::string& backend) {
    if (backend == "sim") return word::sim::CreateApplication();
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(Sim, WordContract, ::testing::Values("sim"));

}  // namespace word_contract
