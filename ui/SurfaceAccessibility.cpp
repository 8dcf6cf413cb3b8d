/*
 * Keeps the last description of the page and turns the differences from a new one into
 * accessibility events. Refresh and Current both lead to Update, which asks the dispatcher's page
 * for its elements, takes them into m_reported and, for Refresh, raises the events. Child makes
 * interfaces on demand and keeps their ids by element index, so elements and ids must stay the
 * same length. The const lookups read m_reported as it stands, while ElementCount, Child,
 * FocusedChild and SliderElement go through Current first.
 */
#include "ui/SurfaceAccessibility.h"

#include <QMetaObject>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "ui/AccessibilityEvents.h"
#include "ui/AccessibleSurfaceElement.h"
#include "ui/CMainSliderCtrl.h"
#include "ui/ChannelSliders.h"
#include "ui/PageDispatcher.h"

namespace {

// Holds plain pointers without owning them: the constructor adds an object and the destructor
// removes it, so an entry lasts as long as its object.
std::vector<SurfaceAccessibility*>& Registry() {
    static std::vector<SurfaceAccessibility*> registry;
    return registry;
}

// The same element: a description changed in place, not another element at its place.
bool SameElement(const ElementDescription& a, const ElementDescription& b) {
    // Name, description, value, checked and enabled are left out on purpose of identity: a change
    // in one of them is reported on the existing interface instead of replacing it.
    return a.kind == b.kind && a.hit == b.hit && a.sliderColumn == b.sliderColumn;
}

bool SameElements(const std::vector<ElementDescription>& a,
                  const std::vector<ElementDescription>& b) {
    // With both ends given, lists of different length compare unequal, which lets RaiseDifferences
    // use one index for both lists.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameElement);
}

void RaiseEvent(QAccessibleInterface* iface, QAccessible::Event type) {
    QAccessibleEvent event(iface, type);
    accessibility::Raise(event);
}

// The event names the state bits that changed, not their new values, so `mark` sets a bit to true
// even when the state was just switched off.
void RaiseStateChange(QAccessibleInterface* iface, void (*mark)(QAccessible::State&)) {
    QAccessible::State changed;
    mark(changed);
    QAccessibleStateChangeEvent event(iface, changed);
    accessibility::Raise(event);
}

}  // namespace

SurfaceAccessibility::SurfaceAccessibility(QWidget& surface, const PanelState& state,
                                           PageDispatcher& dispatcher, ChannelSliders& sliders)
    : m_surface(surface), m_state(state), m_dispatcher(dispatcher), m_sliders(sliders) {
    Registry().push_back(this);
}

SurfaceAccessibility::~SurfaceAccessibility() {
    DropInterfaces();
    std::erase(Registry(), this);
}

SurfaceAccessibility* SurfaceAccessibility::Serving(const QObject* object) {
    const auto& registry = Registry();
    const auto found = std::find_if(registry.begin(), registry.end(), [object](const auto* owner) {
        return &owner->m_surface == object;
    });
    return found != registry.end() ? *found : nullptr;
}

// ---- Describing and comparing --------------------------------------------------------------

void SurfaceAccessibility::Refresh() {
    // Without a listener only the flag is set; the next Refresh with a listener, or the next call
    // of Current, makes the description.
    if (!accessibility::Listening()) {
        m_stale = true;
        return;
    }
    Update(true);
}

// Another page than the one described is never read out, whoever forgot to refresh.
const SurfaceAccessibility::Reported& SurfaceAccessibility::Current() {
    if (m_stale || m_state.m_page != m_reported.page) {
        Update(false);
    }
    return m_reported;
}

void SurfaceAccessibility::Update(bool raise) {
    // Returning here leaves m_reported as it is, so a query made from inside an event is answered
    // from the description in place at that moment.
    if (m_updating) {
        return;  // an interface asked while the events of this update went out
    }
    m_updating = true;
    Page* page = m_dispatcher.CurrentPage();
    Reported now{.page = m_state.m_page,
                 .elements = page != nullptr ? page->Describe() : std::vector<ElementDescription>{},
                 .ids = {},
                 .focusOrder = page != nullptr ? page->FocusOrder() : std::vector<uint16_t>{},
                 .focusedHit = m_dispatcher.FocusedHit()};
    ++m_descriptionsMade;
    now.ids.assign(now.elements.size(), 0);

    // Cleared before any event goes out, so that queries from listeners do not find the surface
    // stale. The old value silences this update: what changed while nobody listened is taken over
    // without events.
    const bool wasStale = std::exchange(m_stale, false);
    if (now.page != m_reported.page || !SameElements(now.elements, m_reported.elements)) {
        // Must come before the exchange below, because it reads the old elements and ids from
        // m_reported.
        if (raise && !wasStale) {
            RaiseChildrenGone();
        }
        // From here on m_reported holds the new elements with all ids 0, so a query during the
        // events below makes fresh interfaces and cannot reach the old ones.
        Reported before = std::exchange(m_reported, std::move(now));
        // The interfaces made for the elements before go; assistive technologies that held
        // them find them gone.
        for (const QAccessible::Id id : before.ids) {
            if (id != 0 && QAccessible::accessibleInterface(id) != nullptr) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
        if (raise && !wasStale) {
            QAccessibleEvent reorder(&m_surface, QAccessible::ObjectReorder);
            accessibility::Raise(reorder);
            if (QAccessibleInterface* focused = FocusedChild(); focused != nullptr) {
                RaiseEvent(focused, QAccessible::Focus);
            }
        }
    } else {
        // The elements are the same ones, so m_reported.ids is kept and interfaces already handed
        // out stay valid; the zeroed ids in `now` are dropped.
        std::vector<ElementDescription> before = std::exchange(m_reported.elements, now.elements);
        const uint16_t focusedBefore = std::exchange(m_reported.focusedHit, now.focusedHit);
        m_reported.focusOrder = std::move(now.focusOrder);
        if (raise && !wasStale) {
            RaiseDifferences(before, focusedBefore);
        }
    }
    m_updating = false;
}

// The elements shown before are going: each says so while it can still be asked who it was.
void SurfaceAccessibility::RaiseChildrenGone() {
    for (const QAccessible::Id id : m_reported.ids) {
        // An id of 0 means no interface was made here. Slider ids stay 0, so sliders are neither
        // announced as gone nor deleted with the others.
        if (QAccessibleInterface* gone = id != 0 ? QAccessible::accessibleInterface(id) : nullptr;
            gone != nullptr && gone->isValid()) {
            RaiseEvent(gone, QAccessible::ObjectDestroyed);
        }
    }
}

void SurfaceAccessibility::RaiseDifferences(const std::vector<ElementDescription>& before,
                                            uint16_t focusedBefore) {
    for (size_t index = 0; index < before.size(); ++index) {
        const ElementDescription& was = before[index];
        const ElementDescription& is = m_reported.elements[index];
        if (was == is) {
            continue;
        }
        // Makes the interface if nobody has asked for this element yet; a slider column without a
        // window gives null and is skipped.
        QAccessibleInterface* iface = Child(static_cast<int>(index));
        if (iface == nullptr) {
            continue;
        }
        if (was.name != is.name) {
            RaiseEvent(iface, QAccessible::NameChanged);
        }
        if (was.description != is.description) {
            RaiseEvent(iface, QAccessible::DescriptionChanged);
        }
        // A slider's own window tells of its value (QAbstractSlider raises the event itself).
        if (was.value != is.value && is.kind != ElementKind::Slider) {
            // Reports the whole text as replaced from position 0: going from "10" to "12" removes
            // "10" and inserts "12".
            QAccessibleTextUpdateEvent event(iface, 0, was.value, is.value);
            accessibility::Raise(event);
        }
        if (was.checked != is.checked) {
            RaiseStateChange(iface, [](QAccessible::State& state) { state.checked = true; });
        }
        if (was.enabled != is.enabled) {
            RaiseStateChange(iface, [](QAccessible::State& state) { state.disabled = true; });
        }
    }
    // Focus moving from hit 5 to hit 7 raises a state change on 5, then a state change and a Focus
    // event on 7. Moving from 5 to kNoHit raises only the first.
    if (focusedBefore == m_reported.focusedHit) {
        return;
    }
    if (const int left = IndexOfHit(focusedBefore); left >= 0) {
        if (QAccessibleInterface* iface = Child(left); iface != nullptr) {
            RaiseStateChange(iface, [](QAccessible::State& state) { state.focused = true; });
        }
    }
    if (QAccessibleInterface* focused = FocusedChild(); focused != nullptr) {
        RaiseStateChange(focused, [](QAccessible::State& state) { state.focused = true; });
        RaiseEvent(focused, QAccessible::Focus);
    }
}

void SurfaceAccessibility::DropInterfaces() {
    for (QAccessible::Id& id : m_reported.ids) {
        if (id != 0 && QAccessible::accessibleInterface(id) != nullptr) {
            QAccessible::deleteAccessibleInterface(id);
        }
        id = 0;
    }
}

// ---- The children ---------------------------------------------------------------------------

int SurfaceAccessibility::ElementCount() {
    return static_cast<int>(Current().elements.size());
}

QAccessibleInterface* SurfaceAccessibility::Child(int index) {
    // Current may replace the whole description, so the index is checked only afterwards.
    const Reported& reported = Current();
    if (index < 0 || static_cast<size_t>(index) >= reported.elements.size()) {
        return nullptr;
    }
    const ElementDescription& element = reported.elements[static_cast<size_t>(index)];
    if (element.kind == ElementKind::Slider) {
        CMainSliderCtrl* slider = m_sliders.Slider(element.sliderColumn);
        // The slider window's own interface is returned and its id is not stored, since its life
        // follows the window and not this description.
        return slider != nullptr ? QAccessible::queryAccessibleInterface(slider) : nullptr;
    }
    QAccessible::Id& id = m_reported.ids[static_cast<size_t>(index)];
    // An id can outlive its interface in Qt's cache, so a lookup that finds nothing makes a new
    // one. Registering hands ownership to that cache; deleteAccessibleInterface ends it.
    if (id == 0 || QAccessible::accessibleInterface(id) == nullptr) {
        id = QAccessible::registerAccessibleInterface(
            new AccessibleSurfaceElement(m_surface, index));
    }
    return QAccessible::accessibleInterface(id);
}

int SurfaceAccessibility::IndexOfChild(const QAccessibleInterface* child) {
    const int count = ElementCount();
    for (int index = 0; index < count; ++index) {
        const ElementDescription& element = m_reported.elements[static_cast<size_t>(index)];
        // An element whose interface was never made cannot be the one asked about, so it is passed
        // over without creating an interface just to compare it.
        const bool made =
            element.kind == ElementKind::Slider || m_reported.ids[static_cast<size_t>(index)] != 0;
        if (made && Child(index) == child) {
            return index;
        }
    }
    return -1;
}

QAccessibleInterface* SurfaceAccessibility::ChildAt(QPoint global) {
    const QPoint at = m_surface.mapFromGlobal(global);
    const int count = ElementCount();
    for (int index = 0; index < count; ++index) {
        const ElementDescription& element = m_reported.elements[static_cast<size_t>(index)];
        QRect rect = element.rect;
        if (element.kind == ElementKind::Slider) {
            if (const CMainSliderCtrl* slider = m_sliders.Slider(element.sliderColumn)) {
                // The window's actual geometry takes precedence over the described rectangle.
                // Where elements overlap, the first in description order wins.
                rect = slider->geometry();
            }
        }
        if (rect.contains(at)) {
            return Child(index);
        }
    }
    return nullptr;
}

QAccessibleInterface* SurfaceAccessibility::FocusedChild() {
    const int index = IndexOfHit(Current().focusedHit);
    return index >= 0 ? Child(index) : nullptr;
}

int SurfaceAccessibility::IndexOfHit(uint16_t hit) const {
    // Elements that cannot be pressed may carry kNoHit too; without this check, a search for no
    // focus would find the first of them.
    if (hit == kNoHit) {
        return -1;
    }
    const auto& elements = m_reported.elements;
    const auto found = std::find_if(elements.begin(), elements.end(),
                                    [hit](const ElementDescription& e) { return e.hit == hit; });
    return found != elements.end() ? static_cast<int>(found - elements.begin()) : -1;
}

// Does not refresh. The pointer leads into m_reported and is good only until the next Update
// replaces the elements.
const ElementDescription* SurfaceAccessibility::Element(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_reported.elements.size()) {
        return nullptr;
    }
    return &m_reported.elements[static_cast<size_t>(index)];
}

const ElementDescription* SurfaceAccessibility::SliderElement(int column) {
    const auto& elements = Current().elements;
    const auto found = std::find_if(elements.begin(), elements.end(), [column](const auto& e) {
        return e.kind == ElementKind::Slider && e.sliderColumn == column;
    });
    return found != elements.end() ? &*found : nullptr;
}

bool SurfaceAccessibility::Focusable(const ElementDescription& element) const {
    const auto& order = m_reported.focusOrder;
    // An enabled element with a hit still has to be in the page's focus order, as last reported.
    return element.enabled && element.hit != kNoHit &&
           std::find(order.begin(), order.end(), element.hit) != order.end();
}

bool SurfaceAccessibility::Focused(const ElementDescription& element) const {
    // Without the first test, every element lacking a hit would count as focused while nothing has
    // the focus.
    return element.hit != kNoHit && element.hit == m_reported.focusedHit;
}

QRect SurfaceAccessibility::OnScreen(const QRect& onSurface) const {
    return {m_surface.mapToGlobal(onSurface.topLeft()), onSurface.size()};
}

// ---- Actions --------------------------------------------------------------------------------

void SurfaceAccessibility::Press(int index) {
    const ElementDescription* element = Element(index);
    if (element == nullptr || element->hit == kNoHit || !element->enabled) {
        return;
    }
    // Page and hit are copied because the element pointer may no longer be valid when the queued
    // call runs.
    const PageId page = m_reported.page;
    const uint16_t hit = element->hit;
    // Queued with the window as context: it owns this object, so it outlives the call.
    QMetaObject::invokeMethod(
        &m_surface,
        [this, page, hit] {
            // If the page changed in the meantime, the same hit number could mean another element
            // there, so the press is dropped.
            if (m_state.m_page == page) {
                m_dispatcher.Click(hit);
                Refresh();
            }
        },
        Qt::QueuedConnection);
}

void SurfaceAccessibility::Focus(int index) {
    const ElementDescription* element = Element(index);
    if (element == nullptr || !Focusable(*element)) {
        return;
    }
    // Runs at once, unlike Press. The Refresh after it compares the focused hit with the one last
    // reported and so raises the focus events.
    m_dispatcher.FocusOn(element->hit);
    Refresh();
}
