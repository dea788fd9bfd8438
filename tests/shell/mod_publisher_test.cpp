// The mod publisher: what it accepts, the publication and update through the store, and the
// list screen's clicks.
#include "shell/mod_publisher.h"

#include <string>
#include <vector>

#include "shell/shell_services.h"
#include "store_platform/remote_storage.h"
#include "media/sound.h"
#include "store_platform/store.h"
#include "tests/core/user_config_fixture.h"

namespace {

// Builds the mod.xml text for a mod called `name`, with a fixed author and a description made from
// the name; the first test reads the name and author back from an archive holding it.
std::string ModXml(const std::string& name) {
    return "<zarnochmod><name text=\"" + name + "\"/><author text=\"Orla\"/><description text=\"All about " + name +
           "\"/></zarnochmod>";
}

// Before each test, points the store at a fresh temporary folder, starts the store API, writes a
// valid mod archive to up/mod.zip, and initialises the workshop holders that the tests drive.
class PublisherTest : public UserConfigTest {
protected:
    void SetUp() override {
        UserConfigTest::SetUp();
        // The store folder comes from this environment variable, so setting it before init gives
        // each test its own empty store.
        storeEnv_.reset(new ScopedEnv("VAULTMERE_STORE_DIR", store_.path().c_str()));
        // Shutting down first lets the init below start from scratch even if an earlier test left
        // the store running.
        SteamAPI_ShutdownForTests();
        ASSERT_TRUE(SteamAPI_Init());
        storage_ = SteamRemoteStorage();
        // Enabled before the workshop is initialised below.
        enableSteamWorkshop = 1;
        // The archive holds mod/mod.xml plus a text file, so it passes the content check that the
        // first test runs.
        WriteUserFile("up/mod.zip", BuildStoredZip({{"mod/mod.xml", ModXml("Lantern Row")},
                                                    {"mod/text.xml", "<texts><line text=\"hi\"/></texts>"}}));
        // A real picture from the assembled game folder.
        preview_ = std::string(VAULTMERE_GAME_ROOT) + "/ui/startup/picker_thumb0.png";
        // Output printed during initialisation is captured and thrown away, and Pump drains
        // whatever store requests the initialisation queued.
        testing::internal::CaptureStdout();
        InitSteamWorkshop();
        Pump();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        // The holders and the published list are cleared before the store shuts down, and the
        // environment variable is restored only after shutdown.
        WorkshopSubscribed.reset();
        WorkshopPublished.reset();
        PublishedModList.clear();
        SteamAPI_ShutdownForTests();
        storeEnv_.reset();
        UserConfigTest::TearDown();
    }
    void Pump() {
        // Runs store callbacks while records are pending or a publication is in flight
        // (publishResult -1). It stops after 500 rounds, so a request that never finishes ends the
        // loop instead of hanging the test.
        for (int i = 0; i < 500 && (PendingStoreRecords() > 0 || WorkshopPublished->publishResult == -1); ++i) {
            SteamAPI_RunCallbacks();
        }
    }
    // Lists the remote storage file names in index order. The tests use it to watch the temporary
    // upload files appear and disappear.
    std::vector<std::string> CloudNames() {
        std::vector<std::string> names;
        const int32_t n = storage_->GetFileCount();
        for (int32_t i = 0; i < n; ++i) names.push_back(storage_->GetFileNameAndSize(i, nullptr));
        return names;
    }

    TempDir store_;
    std::unique_ptr<ScopedEnv> storeEnv_;
    StoreRemoteStorage* storage_ = nullptr;
    std::string preview_;
};

}  // namespace

// Bad archives, missing files, archives without mod.xml and bad previews are each refused with
// their own message, and none of these checks puts anything into remote storage.
TEST_F(PublisherTest, ContentAndPreviewAreCheckedBeforeAnythingIsUploaded) {
    WriteUserFile("up/plain.zip", "this is not an archive");
    WriteUserFile("up/nomod.zip", BuildStoredZip({{"readme.txt", "no description"}}));
    WriteUserFile("up/broken.png", "\x89PNG but nothing after");
    ModRecord mod;
    struct Case {
        std::string content;
        std::string refusal;
    } contents[] = {
        {UserFile("up/mod.zip"), ""},
        {UserFile("up/plain.zip"), kPublishNotAnArchive},
        {UserFile("up/missing.zip"), kPublishNotAnArchive},
        {UserFile("up/nomod.zip"), kPublishNoModXml},
    };
    // An empty refusal string means accepted. A missing file gets the same refusal as a file that
    // is not an archive.
    for (const Case& c : contents) EXPECT_EQ(ReadModToPublish(c.content, &mod), c.refusal) << c.content;
    // Read once more so `mod` holds the valid mod's fields rather than whatever the refused cases
    // left in it.
    ASSERT_EQ(ReadModToPublish(UserFile("up/mod.zip"), &mod), "");
    EXPECT_EQ(mod.name, "Lantern Row");
    EXPECT_EQ(mod.author, "Orla");
    EXPECT_EQ(mod.workshopId, 0u);
    EXPECT_EQ(CheckPreview(preview_), "");
    // A file that begins with the PNG signature but has nothing after it is refused, like a
    // missing file or a zip.
    EXPECT_EQ(CheckPreview(UserFile("up/broken.png")), kPublishBadPreview);
    EXPECT_EQ(CheckPreview(UserFile("up/nothing.png")), kPublishBadPreview);
    EXPECT_EQ(CheckPreview(UserFile("up/mod.zip")), kPublishBadPreview);
    EXPECT_TRUE(CloudNames().empty());
}

// Publishing puts two temporary files in remote storage and removes them once it succeeds.
// Restarting the holder lists the new item, and an update rewrites it in a fixed order of store
// calls.
TEST_F(PublisherTest, PublishThenUpdateThroughTheStore) {
    WorkshopPublished->PublishMod(UserFile("up/mod.zip"), preview_, "Lantern Row", "All about Lantern Row");
    // Taken before any callback runs: PublishMod has already written the content and the preview
    // as temporary files.
    const std::vector<std::string> temporaries = CloudNames();
    ASSERT_EQ(temporaries.size(), 2u);
    // rfind(prefix, 0) == 0 checks that the name starts with the prefix.
    EXPECT_EQ(temporaries[0].rfind("workshop-", 0), 0u);
    EXPECT_EQ(temporaries[1].rfind("workshop-preview-", 0), 0u);
    EXPECT_EQ(temporaries[1].substr(temporaries[1].size() - 4), ".png");
    // Both names carry the same 16-character key. It follows the 9 characters of "workshop-" in
    // the content name and the 17 characters of "workshop-preview-" in the preview name.
    EXPECT_EQ(temporaries[0].substr(9, 16), temporaries[1].substr(17, 16)) << "one key for both";
    Pump();
    // 1 is success. The failure test sees 0, and Pump treats -1 as still pending.
    EXPECT_EQ(WorkshopPublished->publishResult, 1);
    EXPECT_TRUE(CloudNames().empty()) << "the temporary files are removed";
    const std::vector<PublishedFileId_t> published = storage_->PublishedIds();
    ASSERT_EQ(published.size(), 1u);
    WorkshopItem item;
    ASSERT_TRUE(storage_->GetWorkshopItem(published[0], &item));
    EXPECT_EQ(item.title, "Lantern Row");
    EXPECT_EQ(item.content, ReadUserFile("up/mod.zip"));

    // After a restart the holder asks the store again, so its rebuilt list shows the item just
    // published, with its workshop id.
    RestartPublishedHolder();
    Pump();
    ASSERT_EQ(PublishedModList.size(), 1u);
    EXPECT_EQ(PublishedModList[0].name, "Lantern Row");
    EXPECT_EQ(PublishedModList[0].workshopId, published[0]);
    ASSERT_EQ(WorkshopPublished->files.size(), 1u);

    // An update with new content.
    WriteUserFile("up/mod2.zip", BuildStoredZip({{"mod/mod.xml", ModXml("Lantern Row Again")}}));
    // Kept so the test can check that the update moves the item's update time forward.
    const uint32_t before = item.timeUpdated;
    // Cleared so the log holds only the calls made by the update.
    storage_->updateLog.clear();
    WorkshopPublished->UpdateMod(WorkshopPublished->files[0], UserFile("up/mod2.zip"), preview_, "Lantern Row Again",
                                 "New words");
    Pump();
    EXPECT_EQ(WorkshopPublished->publishResult, 1);
    // The update sets the file, preview, title, description and tags in that order and commits
    // last.
    EXPECT_EQ(storage_->updateLog,
              (std::vector<std::string>{"file", "preview", "title", "description", "tags", "commit"}));
    ASSERT_TRUE(storage_->GetWorkshopItem(published[0], &item));
    EXPECT_EQ(item.title, "Lantern Row Again");
    EXPECT_EQ(item.description, "New words");
    EXPECT_GT(item.timeUpdated, before);
    EXPECT_EQ(item.content, ReadUserFile("up/mod2.zip"));
    EXPECT_TRUE(CloudNames().empty());
}

// For both publish and update, an injected store I/O failure makes the operation report 0 and
// leaves both temporary files in remote storage.
TEST_F(PublisherTest, AFailedPublicationKeepsItsTemporaryFiles) {
    for (const char* kind : {"publish", "update"}) {
        SCOPED_TRACE(kind);
        // The fault string names the operation that fails. Faults are cleared at the end of each
        // round so that the next round and later tests run normally.
        SetStoreFaultsForTests(ParseStoreFaults(std::string("io-failure ") + kind, "test"));
        if (std::string(kind) == "publish") {
            WorkshopPublished->PublishMod(UserFile("up/mod.zip"), preview_, "Lantern Row", "x");
        } else {
            WorkshopFileEntry entry;
            WorkshopItem item;
            item.title = "Old";
            item.content = "old";
            // An item put straight into the store gives the update a published id that the store
            // knows.
            entry.m_nPublishedFileId = storage_->PutWorkshopItem(item);
            WorkshopPublished->UpdateMod(entry, UserFile("up/mod.zip"), preview_, "Lantern Row", "x");
        }
        Pump();
        EXPECT_EQ(WorkshopPublished->publishResult, 0);
        const std::vector<std::string> names = CloudNames();
        EXPECT_EQ(names.size(), 2u);
        // The leftover files are deleted by hand so the next round counts from zero.
        for (const std::string& n : names) storage_->FileDelete(n.c_str());
        SetStoreFaultsForTests(StoreFaults());
    }
    // An update of a file the store does not know fails at once.
    WorkshopFileEntry unknown;
    // 4242 was never put into the store. The result is checked without calling Pump, so this
    // failure is reported at once.
    unknown.m_nPublishedFileId = 4242;
    WorkshopPublished->UpdateMod(unknown, UserFile("up/mod.zip"), preview_, "t", "d");
    EXPECT_EQ(WorkshopPublished->publishResult, 0);
}

TEST_F(PublisherTest, ListClicksSelectScrollAndNeedASelection) {
    PublisherState state;
    // (100, 130) lies in the first row; with no mods it leaves the selection at -1.
    EXPECT_EQ(PublisherRelease(state, 100, 130), PublisherAction::None);
    EXPECT_EQ(state.selected, -1) << "an empty list selects nothing";
    // y 560 is the button row, where x 100 is the page button, 300 New, 500 Update and 700 Exit.
    // The page and Update buttons return None until a row is selected.
    EXPECT_EQ(PublisherRelease(state, 100, 560), PublisherAction::None) << "page needs a selection";
    EXPECT_EQ(PublisherRelease(state, 500, 560), PublisherAction::None) << "update needs a selection";
    EXPECT_EQ(PublisherRelease(state, 300, 560), PublisherAction::New);
    EXPECT_EQ(PublisherRelease(state, 700, 560), PublisherAction::Exit);
    for (int i = 0; i < 7; ++i) {
        ModRecord m;
        m.name = "P" + std::to_string(i);
        m.workshopId = 100 + i;
        PublishedModList.push_back(m);
    }
    // Rows are 64 pixels apart starting at y 116, so y 116 + 128 + 5 = 249 is row 2; with scroll 0
    // that selects index 2.
    EXPECT_EQ(PublisherRelease(state, 100, 116 + 64 * 2 + 5), PublisherAction::None);
    EXPECT_EQ(state.selected, 2);
    EXPECT_EQ(PublisherRelease(state, 100, 560), PublisherAction::OpenPage);
    EXPECT_EQ(PublisherRelease(state, 500, 560), PublisherAction::Update);
    // (770, 330) is the down arrow and (770, 260) the up arrow. With seven mods the list scrolls
    // one step at most, so a second press leaves scroll at 1.
    PublisherRelease(state, 770, 330);
    EXPECT_EQ(state.scroll, 1);
    PublisherRelease(state, 770, 330);
    EXPECT_EQ(state.scroll, 1) << "seven mods: one step down";
    // With scroll 1, screen row 5 (y 116 + 320 + 5) shows index 5 + 1 = 6.
    PublisherRelease(state, 100, 116 + 64 * 5 + 5);
    EXPECT_EQ(state.selected, 6);
    PublisherRelease(state, 770, 260);
    EXPECT_EQ(state.scroll, 0);
    EXPECT_EQ(WorkshopPageAddress(106),
              "https://community.vaultmere.invalid/sharedfiles/filedetails/?id=106");
}

namespace {
// Collects the sound names the observer reports; emptied before each case.
std::vector<std::string> HeardSounds;
void HearSound(const char* name) { HeardSounds.push_back(name); }
}  // namespace

TEST_F(PublisherTest, ReleasesClickOnlyWhereTheyDoSomething) {
    // A release plays "click" within a row (also one past the list's end), on the page and
    // update buttons with a selection, on New and on an arrow that can move; Exit, the gaps
    // between rows, disabled buttons and arrows at their end stay silent.
    struct Case {
        const char* name;
        // mods is how many list entries are built; scroll and selected are the starting state; x,
        // y is the release point; clicks is how many sounds are expected.
        int32_t mods, scroll, selected, x, y;
        PublisherAction action;
        int32_t clicks;
    };
    // Row i starts at y 116 + 64 * i. The last pixel of each 64-pixel step (179 under row 0, 435
    // under row 4) is a gap that stays silent.
    const Case cases[] = {
        {"a row selects", 3, 0, -1, 100, 116 + 64 + 5, PublisherAction::None, 1},
        {"a row past the list's end", 3, 0, 1, 100, 116 + 64 * 4 + 5, PublisherAction::None, 1},
        {"a row of an empty list", 0, 0, -1, 100, 130, PublisherAction::None, 1},
        {"the gap under the first row", 3, 0, -1, 100, 179, PublisherAction::None, 0},
        {"the gap under the fifth row", 7, 0, 2, 400, 116 + 64 * 4 + 63, PublisherAction::None, 0},
        {"page with a selection", 3, 0, 1, 100, 560, PublisherAction::OpenPage, 1},
        {"page without a selection", 3, 0, -1, 100, 560, PublisherAction::None, 0},
        {"update with a selection", 3, 0, 1, 500, 560, PublisherAction::Update, 1},
        {"update without a selection", 3, 0, -1, 500, 560, PublisherAction::None, 0},
        {"new", 0, 0, -1, 300, 560, PublisherAction::New, 1},
        {"exit", 3, 0, 1, 700, 560, PublisherAction::Exit, 0},
        {"down with more below", 7, 0, -1, 770, 330, PublisherAction::None, 1},
        {"down at the end", 7, 1, -1, 770, 330, PublisherAction::None, 0},
        {"up with more above", 7, 1, -1, 770, 260, PublisherAction::None, 1},
        {"up at the top", 7, 0, -1, 770, 260, PublisherAction::None, 0},
        {"the empty background", 3, 0, 1, 760, 100, PublisherAction::None, 0},
    };
    // Sound is switched on so requests reach the observer. The observer is unhooked before the
    // setting is restored.
    const int32_t savedSound = SoundEnabled;
    SoundEnabled = 1;
    SetSFXRequestObserverForTests(&HearSound);
    for (const Case& c : cases) {
        // The list is rebuilt for each case so entries from the previous case don't remain.
        PublishedModList.clear();
        for (int32_t i = 0; i < c.mods; ++i) {
            ModRecord m;
            m.name = "Q" + std::to_string(i);
            m.workshopId = 300 + static_cast<uint64_t>(i);
            PublishedModList.push_back(m);
        }
        PublisherState state;
        state.scroll = c.scroll;
        state.selected = c.selected;
        HeardSounds.clear();
        EXPECT_EQ(PublisherRelease(state, c.x, c.y), c.action) << c.name;
        EXPECT_EQ(static_cast<int32_t>(HeardSounds.size()), c.clicks) << c.name;
        for (const std::string& sound : HeardSounds) EXPECT_EQ(sound, "click") << c.name;
    }
    SetSFXRequestObserverForTests(nullptr);
    SoundEnabled = savedSound;
    // Left empty so later tests start with no published mods.
    PublishedModList.clear();
}
