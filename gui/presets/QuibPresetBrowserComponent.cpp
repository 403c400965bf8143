/*
 * Builds and lays out the preset browser and turns its events into preset loads, filtering,
 * renames and metadata writes. Every position and font size is derived from scale, which setScale
 * clamps, stores and then follows with a new layout. The table, the chips of both filter views and
 * a 200 ms timer all report to this one object. changeListenerCallback tells chip toggles from
 * table selections by their source, and the timer rebuilds the chips after a rescan. Writes go
 * through the table's catalogue. SAVE renames first, then writes the edited fields to every
 * selected row, then loads the selected preset again.
 */
#include "gui/presets/QuibPresetBrowserComponent.h"

#include "BinaryData.h"
#include "processor/IQuibLoadPresetBrowser.h"
#include "processor/QuibProperties.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace
{
constexpr juce::uint32 kPanelFill = 0xff181818, kBandFill = 0xff202020, kInk = 0xffaaaaaa;
constexpr juce::uint32 kHintInk = 0x80aaaaaa, kNameFieldFill = 0x66121212;
constexpr juce::uint32 kStarOn = 0xff0ba9e3, kStarOff = 0xff3d3d3d;

juce::String embeddedText(const char* data, int size)
{
    return juce::String::fromUTF8(data, size);
}

// Bounds from layout arithmetic: each value truncated toward zero, sizes never negative.
void place(juce::Component& component, float x, float y, float width, float height)
{
    component.setBounds(static_cast<int>(x), static_cast<int>(y), juce::jmax(0, static_cast<int>(width)),
                        juce::jmax(0, static_cast<int>(height)));
}

// Up to six significant digits, always with a dot: 0.75, 0.7875, 1.5.
juce::String scaleText(float scale)
{
    std::ostringstream text;
    // The classic locale keeps the stored text independent of the user's locale. For example, 0.75
    // × 1.05 is written as 0.7875.
    text.imbue(std::locale::classic());
    text.precision(6);
    text << static_cast<double>(scale);
    return text.str();
}

bool isExistingFile(const juce::String& path)
{
    // A relative path is never looked up on disk and counts as missing.
    return juce::File::isAbsolutePath(path) && juce::File(path).existsAsFile();
}
} // namespace

QuibPresetBrowserComponent::QuibPresetBrowserComponent(juce::Component& parent, IQuibLoadPresetBrowser& presets,
                                                       QuibPropertiesBase& settings, const juce::String& root,
                                                       const juce::String& extension)
    : presetInterface(presets), parentComponent(parent), properties(settings), presetsRoot(root),
      fileExtension(extension)
{
    setLookAndFeel(&browserLookAndFeel);
    setOpaque(true);

    // Every text button toggles on click and never takes keyboard focus. fontScale starts at the
    // scale current here, and setScale updates it later.
    const auto configure = [this](QuibFileBrowserTextButtonComponent& button, const char* caption) {
        button.caption = caption;
        button.flashOnClick = true;
        button.fontScale = scale;
        button.setClickingTogglesState(true);
        button.setWantsKeyboardFocus(false);
        button.setToggleState(false, juce::dontSendNotification);
    };
    configure(plusButton, "+");
    configure(minusButton, "-");
    configure(closeButton, "CLOSE");
    configure(openFolderButton, "OPEN FOLDER...");
    configure(reloadButton, "RELOAD");
    // Each click scales by 5%, and setScale clamps the result. From 1.5, a plus click asks for
    // 1.575 and keeps 1.5.
    plusButton.onClick = [this] { setScale(scale * 1.05f); };
    minusButton.onClick = [this] { setScale(scale * 0.95f); };
    // Plus and minus act only through onClick and are not given this listener.
    for (auto* button : {&closeButton, &openFolderButton, &reloadButton})
        button->addListener(this);
    for (auto* button : {&plusButton, &minusButton, &closeButton, &openFolderButton, &reloadButton})
        addAndMakeVisible(*button);

    searchEditor = std::make_unique<juce::TextEditor>();
    searchEditor->addListener(this);
    searchEditor->setTextToShowWhenEmpty("Search...", juce::Colour(kHintInk));
    // This font uses the default scale until setScale, further down, replaces it with browserFont.
    searchEditor->setFont(juce::Font(22.0f * scale, juce::Font::bold));
    searchEditor->setJustification(juce::Justification::centredLeft);
    searchEditor->setBorder({0, 0, 0, 0});
    addAndMakeVisible(*searchEditor);

    favouritesButton = std::make_unique<QuibIconButtonComponent>(
        embeddedText(BinaryData::star_filled_24dp_svg, BinaryData::star_filled_24dp_svgSize), juce::Colour(kStarOn),
        juce::Colour(kStarOff), false);
    favouritesButton->addListener(this);
    addAndMakeVisible(*favouritesButton);

    presetListBox = std::make_unique<QuibPresetListBox>(presetsRoot, fileExtension, scale);
    addAndMakeVisible(*presetListBox);

    // presetInfo receives saveButton and this browser by reference, and draws with browserFont.
    presetInfo = std::make_unique<PresetInfoComponent>(*presetListBox, browserFont, scale, saveButton, *this);
    addAndMakeVisible(*presetInfo);

    // Table selections arrive in changeListenerCallback, which tells them from chip toggles by
    // their source.
    presetListBox->addChangeListener(this);
    presetListBox->onFavouriteNotSaved = [this](PresetCatalogue::FavouritesWrite result) {
        report("The star was not changed. " + presetListBox->getCatalogue().describe(result));
    };

    searchIcon = juce::Drawable::createFromImageData(BinaryData::search24px_svg, BinaryData::search24px_svgSize);
    // createFromImageData can return null, and every later use checks for that.
    if (searchIcon != nullptr)
    {
        searchIcon->replaceColour(juce::Colours::black, juce::Colour(kInk));
        addAndMakeVisible(*searchIcon);
    }

    // Both views pass this browser as the listener of each of their chips.
    soundbankFilterView = std::make_unique<QuibFilterView>(this, scale);
    tagFilterView = std::make_unique<QuibFilterView>(this, scale);
    addAndMakeVisible(*soundbankFilterView);
    addAndMakeVisible(*tagFilterView);

    nameEditor.setFont(browserFont.withHeight(0.6f * static_cast<float>(presetListBox->getHeaderHeight())));
    nameEditor.setJustification(juce::Justification::centred);
    nameEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(kNameFieldFill));
    nameEditor.setBorder({0, 0, 0, 0});
    nameEditor.addListener(this);
    addAndMakeVisible(nameEditor);

    // Shown only once the name or a metadata field was edited.
    configure(saveButton, "SAVE");
    saveButton.addListener(this);

    // Absent (the default 99) or 10 and more: the default scale; no number reads as 0.
    const auto stored = properties.getValue(scaleKey, "99").getFloatValue();
    // setScale clamps the value read here, so a stored 0 or 0.2 becomes 0.41.
    setScale(stored < 10.0f ? stored : scale);

    presetAccessUtility =
        std::make_unique<PresetAccessUtility>(parentComponent, presetInterface, properties, presetsRoot, fileExtension);

    // Every 200 ms timerCallback runs updateFilterLists, which does nothing unless a finished scan
    // is waiting.
    startTimer(kTimerMilliseconds);
}

QuibPresetBrowserComponent::~QuibPresetBrowserComponent()
{
    // The timer is stopped and the table drops every listener before members are destroyed, so no
    // callback reaches this object while it is being torn down.
    stopTimer();
    presetListBox->removeAllChangeListeners();
    // The look-and-feel is a member: no child may still draw with it once it goes.
    setLookAndFeel(nullptr);
}

void QuibPresetBrowserComponent::useListing(PresetListing& presetListing)
{
    listing = &presetListing;
    presetListBox->getCatalogue().useListing(&presetListing);
    // The lambda keeps a reference, so the listing must outlive the access utility.
    presetAccessUtility->onPresetWritten = [&presetListing](const juce::File& file) {
        presetListing.fileWritten(file);
    };
}

void QuibPresetBrowserComponent::useDialogs(Dialogs& replacement)
{
    // The owned system dialogs stay alive but are no longer used for reports.
    dialogs = &replacement;
    presetAccessUtility->useDialogs(replacement);
}

void QuibPresetBrowserComponent::setScale(float newScale)
{
    // Not a number gives the minimum too.
    const float s = newScale >= kMinimumScale ? juce::jmin(newScale, kMaximumScale) : kMinimumScale;
    // An input of 2.0 becomes 1.5, and 0.1 becomes 0.41.
    scale = s;

    browserFont = juce::Font(22.0f * s, juce::Font::bold);
    searchEditor->setFont(browserFont);

    for (auto* button : {&closeButton, &openFolderButton, &reloadButton, &saveButton, &plusButton, &minusButton})
    {
        button->fontScale = s;
        button->repaint();
    }

    presetListBox->setScale(s);
    presetInfo->setScale(s);
    soundbankFilterView->setScale(s);
    tagFilterView->setScale(s);

    // The value is stored on every change, including the clamped value read in the constructor.
    properties.setValue(scaleKey, scaleText(s));

    resized();
    repaint();
}

void QuibPresetBrowserComponent::resized()
{
    const float s = scale;
    const auto width = static_cast<float>(getWidth()), height = static_cast<float>(getHeight());
    const auto h = static_cast<float>(presetListBox->getHeaderHeight());

    const float m = 20.0f * s;
    margin = m;
    // The left panel takes a little under half the width but never less than 360 units. A width of
    // 1100 at scale 1 gives 1100/2.2 + 20 + 10 = 530.
    const float L = juce::jmax((width / 2.2f + m) + 10.0f * s, 360.0f * s);
    leftPanelWidth = L;

    // The height of 10 is a placeholder. The panel's real height is then taken from where its
    // description editor ends, plus 20 units.
    place(*presetInfo, m, h + m / 2.0f, L - 2.0f * m, 10.0f);
    const auto descriptionBottom = static_cast<float>(presetInfo->editor(PresetInfoComponent::description).getBottom());
    presetInfo->setSize(presetInfo->getWidth(), static_cast<int>(20.0f * s + descriptionBottom));

    // The search field starts 64 units in, after the magnifier. The 74 units left on its right
    // hold the margin and the 34-unit star.
    const float searchX = 30.0f * s + 34.0f * s;
    place(*searchEditor, searchX, static_cast<float>(presetInfo->getBottom()) + m / 2.0f, L - searchX - 74.0f * s,
          36.0f * s);

    // D leaves room above the sound-bank view for its caption, which paint draws 36 units higher.
    // E splits the remaining height in half. With a height of 800 and D at 300, E is 550 and the
    // sound-bank view is 210 tall at scale 1.
    const float D = (static_cast<float>(searchEditor->getBottom()) + m) + 40.0f * s;
    const float E = (height - D) * 0.5f + D;
    soundbankFilterTop = D;
    tagFilterTop = E;
    place(*soundbankFilterView, m, D, L - m, (E - D) - 2.0f * m);
    place(*tagFilterView, m, E, L - m, (height - E) - 8.0f * s);

    // A new size runs this layout again at once with the new width and height, which places
    // everything; the rest here would only repeat it.
    const auto oldSize = getBounds().getBottomRight();
    setBounds(0, 0, parentComponent.getWidth(), parentComponent.getHeight());
    if (getBounds().getBottomRight() != oldSize)
        return;
    const auto W = width, H = height;

    place(*presetListBox, L, 0.0f, W - L, H - 40.0f * s);
    place(minusButton, L, H - 40.0f * s - 1.0f, 40.0f * s, 40.0f * s);
    plusButton.setBounds(minusButton.getRight() + 1, minusButton.getY(), minusButton.getWidth(),
                         minusButton.getHeight());
    // Three equal buttons share the table width, minus the 80 units taken by minus and plus and 2
    // px of gaps. A table width of 570 at scale 1 gives buttons 162 px wide, placed 163 px apart.
    const float w3 = ((W - L) - 80.0f * s - 2.0f) / 3.0f;
    place(reloadButton, static_cast<float>(plusButton.getRight() + 1), H - 40.0f * s - 1.0f, w3, 40.0f * s);
    const auto step = static_cast<int>(w3 + 1.0f);
    openFolderButton.setBounds(reloadButton.getBounds().withX(reloadButton.getX() + step));
    closeButton.setBounds(openFolderButton.getBounds().withX(openFolderButton.getX() + step));

    place(*favouritesButton, static_cast<float>(searchEditor->getRight()) + m, static_cast<float>(searchEditor->getY()),
          34.0f * s, 34.0f * s);
    if (searchIcon != nullptr)
    {
        // The drawable gets small bounds first, then a transform fits it into a 38-unit square 12
        // px from the left, level with the search field.
        searchIcon->setBounds(6, 0, 12, 12);
        searchIcon->setTransformToFit({12.0f, static_cast<float>(searchEditor->getY()), 38.0f * s, 38.0f * s},
                                      juce::RectanglePlacement::centred);
    }

    // SAVE sits at the right end of the name row; its x is rounded the same way as its width.
    place(saveButton, L - static_cast<float>(static_cast<int>(100.0f * s)), 0.0f, 100.0f * s, h);
    nameEditor.applyFontToAllText(browserFont.withHeight(0.6f * h));
    place(nameEditor, 0.0f, 0.0f, L, h - 2.0f * s);
}

void QuibPresetBrowserComponent::paint(juce::Graphics& g)
{
    const int left = static_cast<int>(leftPanelWidth);
    const auto h = presetListBox->getHeaderHeight();
    g.fillAll(juce::Colour(kPanelFill));
    g.setColour(juce::Colour(kPanelFill));
    g.fillRect(0, 0, left, getHeight());
    g.setColour(juce::Colour(kBandFill));
    g.fillRect(0, h, left, presetInfo->getHeight());
    // Darker bands go behind the metadata panel and behind the search row, extending half a margin
    // above and below the field.
    g.fillRect(0, searchEditor->getY() - static_cast<int>(margin / 2.0f), left,
               searchEditor->getHeight() + static_cast<int>(margin));

    g.setColour(juce::Colour(kInk));
    g.setFont(browserFont.withHeight(0.6f * static_cast<float>(h)));
    const auto captionHeight = static_cast<int>(30.0f * scale);
    // Each caption sits 36 units above the top of its filter view, using the tops stored by
    // resized.
    g.drawText("SOUNDBANKS:", static_cast<int>(margin), static_cast<int>(soundbankFilterTop - 36.0f * scale),
               getWidth(), captionHeight, juce::Justification::centredLeft, true);
    g.drawText("TAGS:", static_cast<int>(margin), static_cast<int>(tagFilterTop - 36.0f * scale), getWidth(),
               captionHeight, juce::Justification::centredLeft, true);
}

void QuibPresetBrowserComponent::close()
{
    // Removal leaves the browser built. The timer keeps running, but updateFilterLists does
    // nothing without a parent.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
}

void QuibPresetBrowserComponent::reload()
{
    // Favourites-only is cleared and both chip lists are emptied until updateFilterLists sees the
    // finished scan and rebuilds them.
    presetListBox->favouritesOnly = false;
    favouritesButton->setToggleState(false, juce::sendNotification);
    presetInfo->clearFields();
    soundbankFilterView->setItems({});
    tagFilterView->setItems({});
    presetListBox->rescan();
}

void QuibPresetBrowserComponent::updateFilterLists()
{
    // Only while open: the chips are rebuilt once after each scan that was taken over.
    if (getParentComponent() == nullptr || !isVisible() || !presetListBox->listUpdated)
        return;
    // The flag is cleared before rebuilding, so later timer ticks do not rebuild the same scan
    // again.
    presetListBox->listUpdated = false;

    showChips(*soundbankFilterView, *tagFilterView, presetListBox->allEntries());
    // After the chips are rebuilt, the current preset's row is selected in the new listing.
    presetListBox->selectRowForPath(presetInterface.getCurrentPresetPath());
}

void QuibPresetBrowserComponent::showChips(QuibFilterView& soundbankView, QuibFilterView& tagView,
                                           const juce::Array<PresetEntry>& entries)
{
    juce::StringArray keys, names;
    // Sound-bank chips carry a key and a separate display name; tag chips use the tag string for
    // both.
    for (const auto& chip : PresetChips::soundbanks(entries))
    {
        keys.add(chip.value);
        names.add(chip.text);
    }
    soundbankView.getList().setItems(keys, names);
    tagView.setItems(PresetChips::tags(entries));
}

void QuibPresetBrowserComponent::applyFilterSelection()
{
    presetListBox->favouritesOnly = favouritesOnly;
    // getSelectedItems also lays each chip list out again.
    presetListBox->selectedSoundbanks = soundbankFilterView->getList().getSelectedItems();
    presetListBox->selectedTags = tagFilterView->getList().getSelectedItems();
    presetListBox->applyFilters(searchEditor->getText());
    presetListBox->selectRowForPath(presetInterface.getCurrentPresetPath());
}

void QuibPresetBrowserComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    // Typing in the search field refilters with the current chip and favourites filters, but does
    // not reselect the current preset's row.
    if (&editor == searchEditor.get())
        presetListBox->applyFilters(searchEditor->getText());
    else if (&editor == &nameEditor)
        presetInfo->showSaveButton();
}

void QuibPresetBrowserComponent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // While the table is hidden, messages from both the chips and the table are ignored.
    if (!presetListBox->isVisible())
        return;
    if (source != presetListBox.get())
    {
        // Any source other than the table is a chip in one of the two filter views.
        applyFilterSelection();
        return;
    }

    const auto entry = presetListBox->selectedEntry();
    const juce::String path = entry.path;
    if (path.isEmpty())
    {
        // Nothing selected (a deselection, or a filter or rescan took the row away): the panel
        // shows nothing either, so SAVE has nothing to act on.
        presetInfo->showEntry();
        nameEditor.setText(presetInterface.getCurrentPresetName(), false);
    }
    else
    {
        if (!isExistingFile(path))
        {
            // A double-click on a preset whose file is gone must not close the browser at
            // some later selection.
            presetListBox->doubleClicked = false;
            return;
        }
        if (presetInterface.getCurrentPresetPath() != path)
            presetInterface.loadPreset(path);
        presetInfo->showEntry();
        // The selected file's name, which a rename starts from; it is the current preset's
        // name unless the file could not be loaded.
        nameEditor.setText(entry.name, false);
    }

    // A double-click closes the browser only after the selection has been handled; the
    // missing-file case already returned with the flag cleared.
    if (presetListBox->doubleClicked)
    {
        presetListBox->doubleClicked = false;
        close();
    }
}

void QuibPresetBrowserComponent::buttonClicked(juce::Button* button)
{
    if (button == favouritesButton.get())
    {
        // The toggle's new state becomes the favourites filter at once.
        favouritesOnly = favouritesButton->getToggleState();
        applyFilterSelection();
    }
    else if (button == &closeButton)
    {
        close();
    }
    else if (button == &reloadButton)
    {
        reload();
    }
    else if (button == &openFolderButton)
    {
        // A relative root gives a default File, which is not a directory. The folder therefore
        // opens only for an absolute, existing root when an opener has been set.
        const auto folder = juce::File::isAbsolutePath(presetsRoot) ? juce::File(presetsRoot) : juce::File();
        if (folder.isDirectory() && folderOpener != nullptr)
            folderOpener->openFolder(folder);
    }
    else if (button == &saveButton)
    {
        save();
    }
}

void QuibPresetBrowserComponent::report(const juce::String& message)
{
    // dialogs points at the owned system dialogs unless useDialogs replaced them.
    dialogs->tell("Preset browser", message);
}

void QuibPresetBrowserComponent::save()
{
    const auto entry = presetListBox->selectedEntry();
    if (entry.path.isEmpty() || entry.path != presetInfo->shownPath())
    {
        // Nothing selected, or not the preset the panel shows: no file to rename or write;
        // the panel and the name field show the selection again.
        nameEditor.setText(entry.path.isEmpty() ? presetInterface.getCurrentPresetName() : entry.name, false);
        presetInfo->showEntry();
        return;
    }

    // Names are compared trimmed, so added spaces alone do not rename. A failed rename ends SAVE
    // before any metadata is written.
    if (nameEditor.getText().trim() != entry.name.trim() && !renameSelected(entry))
        return;

    writeMetadataOfSelectedRows();
    // The selection is read again because a rename gives the row a new path.
    presetInterface.loadPreset(presetListBox->selectedEntry().path);
}

bool QuibPresetBrowserComponent::renameSelected(const PresetEntry& entry)
{
    auto& catalogue = presetListBox->getCatalogue();
    const auto outcome = catalogue.renameEntry(entry.path, nameEditor.getText().trim());
    const auto result = outcome.rename.result;
    // Success is only renamed or unchanged; a refusal or any other result counts as failure.
    if (outcome.refused ||
        (result != PresetMetadata::RenameResult::renamed && result != PresetMetadata::RenameResult::unchanged))
    {
        // Nothing was moved or written; the field shows the preset's name again.
        report("\"" + entry.name + "\" was not renamed" +
               (outcome.refused ? ". " + catalogue.describe(outcome.favourites)
                                : ": " + PresetMetadata::describe(result)));
        nameEditor.setText(presetInterface.getCurrentPresetName(), false);
        return false;
    }
    if (result == PresetMetadata::RenameResult::renamed)
    {
        const auto newPath = outcome.rename.file.getFullPathName();
        if (listing != nullptr)
            listing->fileMoved(juce::File(entry.path), outcome.rename.file);
        presetListBox->refresh();
        // A favourites problem after a successful rename is reported, but the rename still counts
        // as done.
        if (const auto problem = catalogue.describe(outcome.favourites); problem.isNotEmpty())
            report(problem);
        // The preset interface follows the moved file, so later path comparisons match the renamed
        // row.
        presetInterface.setCurrentPresetPath(newPath);
        presetInterface.setCurrentPresetName(outcome.rename.file.getFileNameWithoutExtension());
    }
    return true;
}

void QuibPresetBrowserComponent::writeMetadataOfSelectedRows()
{
    PresetMetadata::Edit edit;
    const auto textOf = [this](PresetInfoComponent::Field field) { return presetInfo->editor(field).getText(); };
    // Only fields edited in the panel go into the edit, so the other fields stay as each file has
    // them.
    if (presetInfo->edited[PresetInfoComponent::author])
        edit.author = textOf(PresetInfoComponent::author);
    if (presetInfo->edited[PresetInfoComponent::soundbank])
        edit.soundbank = textOf(PresetInfoComponent::soundbank);
    if (presetInfo->edited[PresetInfoComponent::tags])
        edit.tags = textOf(PresetInfoComponent::tags);
    if (presetInfo->edited[PresetInfoComponent::description])
        edit.description = textOf(PresetInfoComponent::description);

    // The edit goes to every selected row, not only the one the panel shows.
    const auto paths = presetListBox->selectedPaths();
    auto& catalogue = presetListBox->getCatalogue();
    const auto saved = catalogue.saveMetadata(paths, edit);
    if (saved.refused)
    {
        // Nothing was written: the fields keep what was typed.
        report("Nothing was saved. " + catalogue.describe(saved.favourites));
        return;
    }
    presetListBox->refresh();

    juce::StringArray problems;
    // Each failed file is named together with its reason, one per line, in a single report.
    for (const auto& failure : saved.failures)
        problems.add(juce::File(failure.first).getFileName() + ": " + PresetMetadata::describe(failure.second));
    if (const auto problem = catalogue.describe(saved.favourites); problem.isNotEmpty())
        problems.add(problem);
    if (!problems.isEmpty())
        report(problems.joinIntoString("\n"));

    // When saving stopped at a missing file, the panel and table are not refreshed here.
    if (saved.stoppedAtMissingFile)
        return;
    presetInfo->showEntry();
    presetListBox->repaint();
}
