// Reports the words a page shows: every word of its text whose box lies
// wholly inside the viewport, is not hidden behind something else and is set
// at 8 CSS pixels or more, with its box, to the server that sent the page.
(function () {
    function report() {
        const words = [];
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        const pattern = /[\p{L}\p{N}]+/gu;
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            const element = node.parentElement;
            if (!element)
                continue;
            const style = getComputedStyle(element);
            if (style.visibility !== 'visible' || parseFloat(style.fontSize) < 8 || parseFloat(style.opacity) < 0.5)
                continue;
            for (const match of node.data.matchAll(pattern)) {
                const range = document.createRange();
                range.setStart(node, match.index);
                range.setEnd(node, match.index + match[0].length);
                const rects = range.getClientRects();
                if (rects.length !== 1)
                    continue; // broken across lines
                const r = rects[0];
                if (r.width < 1 || r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight)
                    continue;
                const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
                if (!hit || !(hit === element || element.contains(hit) || hit.contains(element)))
                    continue;
                words.push([match[0], r.left, r.top, r.width, r.height]);
            }
        }
        const body = JSON.stringify({
            dpr: devicePixelRatio, innerWidth, innerHeight, words,
        });
        fetch('/shown' + location.pathname, {method: 'POST', body});
    }
    window.addEventListener('load', () => {
        document.fonts.ready.then(() => {
            // Two frames after the fonts: the layout the capture will show.
            requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(report, 300)));
        });
    });
})();
