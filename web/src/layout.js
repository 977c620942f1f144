// Where the window stands in the viewport, and how it is arranged there. The viewport is the
// layout viewport (document.documentElement's client box), the device's width on a phone: a
// phone's browser widens innerWidth to the content, and a pinch zoom narrows it.
//
// - A viewport held upright and narrower than a tablet (a phone) gets the window rearranged in
//   a column: the listing with x and sum beside it, the array and the screen below, the buttons
//   at the bottom, each part as large as the width and height allow, so that it reads and taps
//   without pinching.
// - A touch screen otherwise (a phone sideways, a tablet) gets the whole window scaled down to
//   fit, never up.
// - A desktop browser gets the window at its own size in CSS pixels, whatever the browser's
//   zoom: the zoom enlarges it, and the page scrolls where it is then larger than the viewport.

// The narrowest tablet held upright is 600 CSS px wide.
const kTabletWidth = 600;
// The smallest sizes on screen: the listing's text, every other text, a button's height.
const kListingText = 13;
const kText = 11;
const kButtonHeight = 44;
// Gaps between the column's parts, in CSS px of the viewport.
const kGap = 4;

const px = (value) => `${value}px`;

function setBox(element, { left, top, width, height, scale }) {
    element.style.left = px(left);
    element.style.top = px(top);
    if (width !== undefined) {
        element.style.width = px(width);
    }
    if (height !== undefined) {
        element.style.height = px(height);
    }
    element.style.transform = scale === undefined || scale === 1 ? '' : `scale(${scale})`;
}

export function installLayout(data, ui) {
    const root = document.documentElement;
    const el = (name) => ui.byName.get(name);
    const facts = (name) => ui.facts.get(name);
    const buttons = [...ui.facts.values()].filter((e) => e.kind === 'button').map((e) => e.name);
    // The smallest text inside a part, which sets how far the part may shrink.
    const within = (e, part) => e.parent === part || (e.parent !== data.name && within(facts(e.parent), part));
    const smallest = (part) => Math.min(...[...ui.facts.values()]
        .filter((e) => e.kind !== 'panel' && e.font !== undefined && within(e, part))
        .map((e) => e.font.pixelSize));
    // How far the listing and the variables' panel may shrink.
    const listingFloor = kListingText / smallest('Panel1');
    const variablesFloor = kText / smallest('Panel2');
    const touch = matchMedia('(pointer: coarse)');

    // Every element back where the desktop has it.
    const natural = () => {
        for (const [name, e] of ui.facts) {
            setBox(el(name), { left: e.x, top: e.y, width: e.width, height: e.height });
        }
        root.classList.remove('phone');
    };

    const fitWhole = (width, height, scale) => {
        const left = Math.max(0, Math.floor((width - data.width * scale) / 2));
        const top = Math.max(0, Math.floor((height - data.height * scale) / 2));
        setBox(ui.form, { left, top, width: data.width, height: data.height, scale });
    };

    // The column for a phone held upright, in CSS px of the viewport.
    const column = (width, height) => {
        root.classList.add('phone');
        const listing = facts('Panel1');
        const variables = facts('Panel2');
        const x = facts('Panel4');
        const sum = facts('Panel7');
        const screen = facts('Panel5');
        const bar = facts('Panel6');

        const screenTop = x.y;
        const variablesHeight = screenTop + screen.height + 1;
        // The buttons a little larger than on the desktop, side by side across the width, each
        // as wide as the widest caption needs.
        const need = Math.max(...buttons.map((name) => {
            const e = facts(name);
            const caption = el(name).querySelector('span').offsetWidth;
            return e.pictureSize + 4 + caption + 6;
        }));
        const groupGap = 8;
        const n = buttons.length;
        const rowWidth = 2 * 6 + n * need + (n - 1) * 2 + groupGap;
        const sb = Math.max(kButtonHeight / facts(buttons[0]).height + 0.02, Math.min(1.25, width / rowWidth));
        const barHeight = bar.height * sb;
        // The variables' panel across the width, the array and then the screen right below it;
        // narrower where the listing would otherwise have to shrink past its smallest size, but
        // never so far that its captions do.
        const s2 = Math.max(variablesFloor, Math.min(width / variables.width,
            (height - listing.height * listingFloor - barHeight - 2 * kGap) / variablesHeight));
        // The listing takes what is left of the height, and leaves room beside it for x and sum.
        const besideWidth = x.width * s2 + 2 * kGap;
        const sl = Math.max(listingFloor, Math.min(
            (height - variablesHeight * s2 - barHeight - 2 * kGap) / listing.height,
            (width - besideWidth) / listing.width));
        const listingHeight = listing.height * sl;
        const top2 = listingHeight + kGap;
        const total = Math.max(height, top2 + variablesHeight * s2 + kGap + barHeight);

        setBox(ui.form, { left: 0, top: 0, width, height: total });
        setBox(el('Panel1'), { left: 0, top: 0, width: listing.width, height: listing.height, scale: sl });
        setBox(el('Panel2'), { left: (width - variables.width * s2) / 2, top: top2, width: variables.width,
            height: variablesHeight, scale: s2 });
        setBox(el('Panel5'), { left: screen.x, top: screenTop, width: screen.width, height: screen.height });
        // x and sum one above the other beside the listing, in the variables' panel's units.
        const besideLeft = (listing.width * sl + kGap - (width - variables.width * s2) / 2) / s2;
        const besideTop = -top2 / s2;
        setBox(el('Panel4'), { left: besideLeft, top: besideTop, width: x.width, height: x.height });
        setBox(el('Panel7'), { left: besideLeft, top: besideTop + x.height + kGap / s2,
            width: sum.width, height: sum.height });
        // The bar at the bottom of the viewport, where the thumb is.
        const barWidth = width / sb;
        setBox(el('Panel6'), { left: 0, top: total - barHeight, width: barWidth, height: bar.height, scale: sb });
        const share = (barWidth - rowWidth + n * need) / n;
        let left = 6;
        buttons.forEach((name, i) => {
            const e = facts(name);
            // Start, Next and Stop, then a wider gap, then Auto and Pause, as on the desktop.
            if (i === 3) {
                left += groupGap;
            }
            setBox(el(name), { left, top: e.y, width: share, height: e.height });
            left += share + 2;
        });
    };

    // Whether the elements stand elsewhere than the desktop has them.
    let arranged = false;
    const fit = () => {
        for (let pass = 0; pass < 2; pass += 1) {
            const { clientWidth: width, clientHeight: height } = root;
            if (width < height && width < kTabletWidth) {
                natural();
                column(width, height);
                arranged = true;
                // A scroll bar that came or went changes the viewport's width once more.
                if (root.clientWidth === width && root.clientHeight === height) {
                    break;
                }
            } else {
                if (arranged) {
                    natural();
                    arranged = false;
                }
                // A scroll bar moves nothing here: the window then stands at the left or top.
                const scale = touch.matches ? Math.min(1, width / data.width, height / data.height) : 1;
                fitWhole(width, height, scale);
                break;
            }
        }
    };
    fit();
    window.addEventListener('resize', fit);
    touch.addEventListener?.('change', fit);
}
