/*
 * Checks that destroying a domain lets go of its class space together with the classes registered
 * in it, so that a domain made again under the same name starts empty.
 */
#include "framework/loading/ApplicationDomainMgr.hpp"

#include "platform/display/Sprite.hpp"
#include "tests/framework/FrameworkFixture.hpp"

class ApplicationDomainMgrTest : public FrameworkFixture {};

TEST_F(ApplicationDomainMgrTest, DestroyedClassSpaceIsReleasedAndMadeAfreshOnTheNextRequest)
{
    ApplicationDomainMgr& domains = ApplicationDomainMgr::getInstance();
    domains.registerClass("own", "Piece", [] { return std::make_shared<pf::Sprite>(); });
    // A weak pointer watches the space without keeping it alive.
    std::weak_ptr<pf::ClassSpace> first = domains.createDomain("own")->space;
    ASSERT_TRUE(domains.hasClass("own", "Piece"));

    domains.destroyDomain("own");
    EXPECT_EQ(domains.getDomain("own"), nullptr);
    EXPECT_TRUE(first.expired());
    ASSERT_TRUE(domains.createDomain("own"));
    EXPECT_FALSE(domains.hasClass("own", "Piece"));
    EXPECT_FALSE(domains.hasClass("", "Piece"));
}
